#pragma once
// A bullet or grenade: pushed once along the shot and left to the physics engine. Its first
// contact ends it: a bullet damages the enemy or player it touched, a grenade blasts everything
// tagged as either within its range. A bullet that meets nothing goes after four seconds.
#include <string>

#include "game/weapons/BulletType.h"
#include "platform/core/Component.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"

namespace Vantorel {

class Bullet final : public platform::Component {
  public:
    PLATFORM_TYPE()

    using BulletType = Vantorel::BulletType;

    static constexpr float _destroyTime = 4;

    bool isGrenade = false;
    BulletType bulletType = BulletType::Normal;
    platform::WaitSeconds waitBeforeDestroy{_destroyTime};
    platform::RoutineHandle destoryRoutine;

    // Called by the shooter right after creating the bullet at a shoot point.
    void Init(platform::Vec3 shootDir, int damage, std::string layerName);
    void Blast();
    void DestroySelf();

    void onTriggerEnter(platform::Collider& other) override;
    void onCollisionEnter(const platform::Collision& collision) override;

    int damage() const { return _damage; }

  private:
    platform::Routine DestoryAfterTime();
    void Hit(platform::Collider& other);
    void BlastCollider(platform::Collider& collider, bool& playerHit);
    // Sets the player's dead direction to this bullet's facing, then damages it; false when no
    // player is found from `from` upwards.
    bool DamagePlayer(platform::GameObject* from);

    float _force = 30;
    platform::Ref<platform::Rigidbody> _rigidBody;
    platform::Ref<platform::GameObject> _hitEffect;
    float _blastRange = 6;
    int _damage = 0;
    // Destruction waits for the end of the frame, so later contacts in the same frame must not
    // hit or blast again.
    bool _ended = false;
};

}  // namespace Vantorel
