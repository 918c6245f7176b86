#pragma once
// Automatic targeting and firing: the player never aims by hand. A search every 0.2 s picks the
// nearest enemy in the held weapon's range; the frame step fires when the fire interval has passed,
// the character faces an enemy and the target stands at the player's height. Equipping swaps the
// weapon layer, the gun model in the hand and the size of the range ring.
#include <vector>

#include "game/weapons/GunModel.h"
#include "game/weapons/GunSlot.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Routine.h"
#include "platform/render/ParticleSystem.h"

namespace Vantorel {

class FlameThrower;
class GunSelector;
class PlayerController;
class WeaponButton;

class PlayerShooting final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // Set and cleared by the equipped weapon button while it reloads, or a pack heals; holds fire.
    bool IsReloading = false;
    // The equipped button; the flamethrower spends its ammunition through it too.
    platform::Ref<WeaponButton> currentWeaponButton;

    // The player's shooting in the running game, reached through the game manager.
    static PlayerShooting* OfGame();

    void Init(PlayerController* controller);
    // The unit direction to the targeted enemy, or zero when none is targeted.
    platform::Vec3 CurrentTargetDirection() const;
    void RunInUpdate(platform::Vec2 input);
    // `weaponButton` may be null: the designer's weapon is put in the hand before the bar equips.
    // `isFirstTime` changes nothing.
    void EquipWeapon(WeaponButton* weaponButton, Weapon* newWeapon, bool isFirstTime,
                     bool setPrefs);
    void EquipDefaultWeapon();
    void DisableFlameThrower();
    void OnPlayerDead();
    void EnableRangeIndicator(bool value);

    Weapon* currentWeapon() const { return _currentWeapon.get(); }
    GunModel* currentGunModel() const { return _currentGunModel.get(); }
    platform::GameObject* currentEnemyRoot() const { return _currentEnemyRoot.get(); }
    bool isTargetingEnemy() const { return _isTargetingEnemy; }

  private:
    platform::Routine EnemyCheckLoop();
    void GetNearestEnemyInRange();
    void ShootNearestEnemy();
    bool CheckInFront();
    void CreateBullets();
    bool holdsTarget() const { return _isTargetingEnemy && _currentEnemyRoot.get(); }
    platform::Vec3 rootPosition() const;
    void playMoveState(platform::Vec2 input);
    void setWeaponLayerWeight(float weight);
    void pressButton(WeaponButton& weaponButton, bool setPrefs);
    void resizeRangeRing();
    int weaponLayer() const;

    platform::Ref<Weapon> _currentWeapon;
    platform::Ref<GunSelector> _gunSelector;
    platform::Ref<platform::GameObject> _rotateObject;
    platform::Ref<platform::GameObject> _eye;
    std::vector<GunSlot> _gunPoint;
    platform::LayerMask _enemyMask;
    platform::LayerMask _raycastIgnoreLayer;
    platform::Ref<platform::GameObject> _rangeIndicator;
    platform::Ref<platform::GameObject> _reloadProgress;
    platform::Ref<FlameThrower> _flameThrower;
    platform::Ref<platform::render::ParticleSystem> _equipWeaponParticle;
    float _tempTimer = 0;
    int _currentButtonId = 1;
    platform::Ref<GunModel> _currentGunModel;
    platform::Ref<platform::GameObject> _currentEnemyRoot;
    bool _isTargetingEnemy = false;
    platform::Ref<PlayerController> _playerController;
};

}  // namespace Vantorel
