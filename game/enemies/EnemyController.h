/*
 * Gathers an enemy's combat state in one component. Other code acts on it through public calls
 * such as TakeDamage, StartBurning and EquipWeapon, while health, the death flag and the last
 * damage type can be read from outside but not assigned. Effects that last several frames, the
 * burn and the settling after a blast, are declared as routines, with flags and timers beside them
 * as members. Scene objects are held through Ref handles, and their classes are forward-declared
 * to keep this header light.
 */
#pragma once
// What an enemy is rather than how it moves: its health and the bar above it, the weapon in its
// hand with its magazine, shooting and reloading, the hit flash, burning, a blast's push, the
// alert indicator and death. At zero health it raises OnDied once with itself, stops its AI and
// goes at the end of the frame.
#include <functional>
#include <string>
#include <vector>

#include "game/weapons/BulletType.h"
#include "game/weapons/GunSlot.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/Tween.h"

namespace platform::anim {
class AnimationController;
}
namespace platform::ui {
class Slider;
class Text;
class Image;
class RectTransform;
}  // namespace platform::ui
namespace platform::render {
class MeshRenderer;
}

namespace Vantorel {

class EnemyAI;
class GunModel;
class Ragdoll;
class LootDrop;
class LootDropPoint;
class Weapon;

class EnemyController final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr float hitEffectTime = 0.1f;

    platform::Ref<Weapon> currentWeapon;
    // Listeners receive a raw pointer, which neither keeps the enemy alive nor turns null when it
    // goes. Code that needs the enemy beyond the call should hold a Ref instead.
    platform::Event<EnemyController*> OnDied;
    int currentBulletCount = 0;
    float lastTimeShowDamageText = 0;

    void Init();
    void EquipWeapon(Weapon* newWeapon);
    void TakeDamage(int damage, BulletType bulletType);
    void ShootBullet();
    // The callback is taken by value, so the caller's own function object need not outlive the
    // call.
    bool ReloadRoutine(std::function<void()> callback);
    void StartBurning(int buringDPS);
    void StopBurning();
    // A grenade's push: the body is simulated for a moment and thrown away from the blast.
    void AddForceDirection(platform::Vec3 explosionPosition);
    void EnableTargetedIndicator(bool value);
    void PlayAnimation(const std::string& clipName, float timeToChange, int layer);
    // Only stores the direction; nothing is thrown here. It has to be set before the death code
    // reads it, and until then it is the zero vector.
    void SetDeadDirection(platform::Vec3 direction) { _deadDirection = direction; }
    // Returns the same field as maxHealth(), so a change to one getter has to be made in the
    // other.
    int GetMaxHealth() const { return _maxHealth; }
    void SetHealthUISlider(int minValue, int maxValue);
    void UpdateHealthUISlider(int currentValue, int decreaseAmount);
    void SetHealthUISliderValue(int value);
    void MeshColorChangeOnTakeDamage();
    void SpawnLootDrop();
    void OnDead(BulletType bulletType);

    bool IsReloading() const { return _isReloading; }
    bool isBurning() const { return _isBurning; }
    platform::Vec3 deadDirection() const { return _deadDirection; }
    int maxHealth() const { return _maxHealth; }
    // Reads 0 until health is first filled, because the field starts at 0 while the maximum starts
    // at 100. Ask isDead() whether the enemy has died, since the two are separate fields.
    int currentHealth() const { return _currentHealth; }
    bool isDead() const { return _isDead; }
    BulletType lastDamageType() const { return _lastDamageType; }
    GunModel* currentGunModel() const;

    void start() override;
    void update() override;
    void onDestroy() override;

  private:
    // The Ref is passed by value so that the routine keeps its own handle across frames; a
    // reference parameter could dangle once the caller returned.
    platform::Routine SettleAfterBlast(platform::Ref<platform::Rigidbody> body);
    // The rate is copied into the routine when it starts, so a new rate needs a new routine.
    platform::Routine BurnRoutine(int damagePerSecond);
    void SetLayerWeight(int layer, float weight);
    void ShowReloadOverlay(bool show);
    void FinishReload(const std::function<void()>& callback);
    void SpawnDeadEffect();
    void ShowDamageText(int damage);
    void SpawnRagdoll(bool isLighting);
    platform::GameObject* ChooseDeadEffect(BulletType bulletType) const;

    int _maxHealth = 100;
    platform::Ref<platform::ui::Slider> _healthSlider;
    platform::Ref<platform::ui::Text> _healthText;
    std::vector<GunSlot> _gunPoints;
    platform::Ref<platform::anim::AnimationController> _anim;
    platform::Ref<EnemyAI> _enemyAI;
    platform::Ref<platform::GameObject> _indicator;
    platform::Ref<platform::render::MeshRenderer> _indicatorMesh;
    platform::Color _indicatorActiveColor{1, 0, 0, 1};
    platform::Color _indicatorNotActiveColor{1, 1, 1, 1};
    platform::Ref<platform::GameObject> _deadVFX;
    std::vector<platform::Ref<platform::render::MeshRenderer>> _renderers;
    platform::Color _hitColor{1, 0, 0, 1};
    platform::Ref<Ragdoll> _ragdoll;
    // Ragdoll pairs bones by index, so this list has to follow the order of the ragdoll's own
    // `_bones`.
    std::vector<platform::Ref<platform::GameObject>> _bones;
    std::vector<platform::Ref<platform::ui::RectTransform>> _damageTextPositions;
    platform::Ref<platform::GameObject> _reloadPanel;
    platform::Ref<platform::ui::Text> _reloadText;
    platform::Ref<platform::ui::Image> _reloadProgress;
    bool _isDead = false;
    float _tempTimer = 0;
    float _meshColorChangeTimer = 0;
    int _currentHealth = 0;
    std::string _lastClipName;
    platform::Vec3 _deadDirection{0};
    platform::Ref<GunModel> _currentGunModel;
    bool _isReloading = false;
    platform::tween::Tween _tempTween1, _tempTween2, _tempTween3;
    bool _lastIndicatorValue = false;
    bool _isBurning = false;
    platform::RoutineHandle burningRoutine;
    platform::Ref<platform::Rigidbody> _rigidBody;
    platform::Ref<LootDrop> _lootDrop;
    platform::Ref<LootDropPoint> _lootDropPoint;
    BulletType _lastDamageType = BulletType::Normal;
};

}  // namespace Vantorel
