/*
 * Runs combat on two clocks that share one target. A routine started by Init looks for an enemy
 * and records it, while RunInUpdate checks that target every frame, drops it when it leaves range,
 * and otherwise fires. A bullet shot passes from the interval, facing and height tests to the
 * shooting animation, whose callback creates the bullets and spends ammunition; a flamethrower
 * skips all of these and is simply switched on. EquipWeapon is where the held weapon changes, and
 * range, fire interval and animation layer are read from that weapon at each use. Init has to run
 * first, since it stores the controller and starts the search.
 */
#include "game/player/PlayerShooting.h"

#include <limits>

#include "game/flow/GameManager.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerController.h"
#include "game/weaponbar/GunSelector.h"
#include "game/weaponbar/WeaponButton.h"
#include "game/weapons/FlameThrower.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/LayerList.h"
#include "game/weapons/TagList.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace {
constexpr float kSearchInterval = 0.2f;
constexpr float kMaxHeightDifference = 0.25f;
constexpr float kEyeSweepRadius = 0.3f;
constexpr float kMoveTransition = 0.3f;
constexpr float kShootTransition = 0.2f;
// Ring scale per unit of weapon range: a range of 10 gives a scale of 4.
constexpr float kRangeRingPerUnit = 0.4f;
constexpr float kRangeRingTweenTime = 0.2f;
}  // namespace

const platform::TypeInfo& PlayerShooting::type() {
    using platform::field;
    using platform::method;
    using S = PlayerShooting;
    // Built on the first call and reused afterwards. _playerController is not in the list because
    // Init supplies it.
    static const platform::TypeInfo info = platform::makeType<PlayerShooting, platform::Component>(
        "PlayerShooting",
        {field("_currentWeapon", &S::_currentWeapon), field("_gunSelector", &S::_gunSelector),
         field("_rotateObject", &S::_rotateObject), field("_eye", &S::_eye),
         field("_gunPoint", &S::_gunPoint), field("_enemyMask", &S::_enemyMask),
         field("_raycastIgnoreLayer", &S::_raycastIgnoreLayer),
         field("_rangeIndicator", &S::_rangeIndicator),
         field("_reloadProgress", &S::_reloadProgress), field("_flameThrower", &S::_flameThrower),
         field("_equipWeaponParticle", &S::_equipWeaponParticle),
         field("_tempTimer", &S::_tempTimer), field("_currentButtonId", &S::_currentButtonId),
         field("_currentGunModel", &S::_currentGunModel),
         field("_currentEnemyRoot", &S::_currentEnemyRoot),
         field("currentWeaponButton", &S::currentWeaponButton),
         field("_isTargetingEnemy", &S::_isTargetingEnemy), field("IsReloading", &S::IsReloading)},
        {method("EquipDefaultWeapon", &S::EquipDefaultWeapon),
         method("DisableFlameThrower", &S::DisableFlameThrower),
         method("EnableRangeIndicator", &S::EnableRangeIndicator),
         method("OnPlayerDead", &S::OnPlayerDead)});
    return info;
}

// Null while any link from the game manager to the player is absent, so callers test the result.
PlayerShooting* PlayerShooting::OfGame() {
    GameManager* gameManager = GameManager::Instance.get();
    PlayerController* player = gameManager ? gameManager->playerController.get() : nullptr;
    return player ? player->playerShooting.get() : nullptr;
}

// The designer's weapon is put in the hand here so that the player holds a gun before the weapon
// bar equips one of the backpack's weapons.
void PlayerShooting::Init(PlayerController* controller) {
    _playerController = controller;
    IsReloading = false;
    // Returning here also keeps the search from starting, and GetNearestEnemyInRange relies on
    // that: it reads the weapon's range without a null test.
    if (!_currentWeapon.get()) {
        platform::logf(
            "PlayerShooting on \"{}\": _currentWeapon is not set; the player cannot shoot",
            gameObject().name());
        return;
    }
    // With no button given, nothing is written to the settings, so the stored last weapon survives
    // for the bar to read later.
    if (!_currentGunModel.get()) EquipWeapon(nullptr, _currentWeapon.get(), false, false);
    if (PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr)
        anim->PlayAnimation("Idle", kMoveTransition, weaponLayer(), 0);
    // Each call starts another endless loop, so Init is meant to run once per component.
    startRoutine(EnemyCheckLoop());
}

platform::Vec3 PlayerShooting::rootPosition() const {
    return transform().position();
}

int PlayerShooting::weaponLayer() const {
    const Weapon* weapon = _currentWeapon.get();
    // Layer 0 stands in when no weapon is held, so the move animations still have a layer to play
    // on.
    return weapon ? AnimationLayerOf(weapon->weaponClass) : 0;
}

platform::Vec3 PlayerShooting::CurrentTargetDirection() const {
    if (!holdsTarget()) return platform::Vec3(0);
    const platform::Vec3 offset = _currentEnemyRoot.get()->transform().position() - rootPosition();
    const float length = glm::length(offset);
    // Enemy and player at the same spot would divide by zero; the zero vector is returned instead.
    // An offset of (3, 0, 4) has length 5 and gives (0.6, 0, 0.8).
    return length > 1e-5f ? offset / length : platform::Vec3(0);
}

// A held target that lives and stays in range is kept even when another enemy comes nearer.
platform::Routine PlayerShooting::EnemyCheckLoop() {
    co_await platform::WaitSeconds{kSearchInterval};
    while (true) {
        // A destroyed enemy makes the reference read null while the flag is still set. Clearing
        // the flag here lets the same pass search again; until then holdsTarget already answers
        // false because it tests both.
        if (!_currentEnemyRoot.get()) _isTargetingEnemy = false;
        if (!_isTargetingEnemy) GetNearestEnemyInRange();
        co_await platform::WaitSeconds{kSearchInterval};
    }
}

// Distances are to the collider's own object, not its surface; ties keep the first reported.
void PlayerShooting::GetNearestEnemyInRange() {
    platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world());
    if (!physics) return;
    const platform::Vec3 centre = rootPosition();
    platform::Collider* nearest = nullptr;
    // Infinity lets the first collider win whatever its distance.
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (platform::Collider* collider :
         physics->overlapSphere(centre, _currentWeapon.get()->range, _enemyMask)) {
        const float distance = glm::distance(collider->transform().position(), centre);
        if (distance < nearestDistance) {
            nearest = collider;
            nearestDistance = distance;
        }
    }
    // Cleared before the early returns, so finding nothing, or a collider without a parent, leaves
    // no target.
    _isTargetingEnemy = false;
    if (!nearest) return;
    // The parent of the collider's object becomes the target, so an enemy's collider has to sit on
    // a child of its root. Later range and height tests measure to that root.
    platform::Transform* root = nearest->transform().parent();
    if (!root) return;
    _currentEnemyRoot = &root->gameObject();
    _isTargetingEnemy = true;
}

void PlayerShooting::RunInUpdate(platform::Vec2 input) {
    // Time also builds up with no target or during a reload, so the first shot at a new enemy need
    // not wait out a full interval.
    _tempTimer += world().time().frameDeltaTime;
    const Weapon* weapon = _currentWeapon.get();
    if (!weapon || !holdsTarget() || IsReloading) {
        playMoveState(input);
        return;
    }
    const float distance =
        glm::distance(rootPosition(), _currentEnemyRoot.get()->transform().position());
    const bool flame = weapon->weaponClass == WeaponClass::FlameThrower;
    if (distance > weapon->range) {
        // Only the flag is cleared. The routine looks for a replacement on its next pass, at most
        // about 0.2 s later.
        _isTargetingEnemy = false;
        if (flame) DisableFlameThrower();
        return;
    }
    // A flamethrower burns while a target is near instead of firing bullets.
    if (!flame) {
        ShootNearestEnemy();
        return;
    }
    // Repeated every frame in range, with no interval, facing or height test.
    if (FlameThrower* flameThrower = _flameThrower.get()) flameThrower->Shoot(true);
}

void PlayerShooting::playMoveState(platform::Vec2 input) {
    PlayerController* controller = _playerController.get();
    PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr;
    if (!anim) return;
    // Compares the squared length, which saves a root: input shorter than 0.00001 counts as
    // standing still.
    const bool still = glm::dot(input, input) < 1e-10f;
    anim->PlayAnimation(still ? "Idle" : "Walk", kMoveTransition, weaponLayer(), 0);
}

void PlayerShooting::ShootNearestEnemy() {
    // RunInUpdate has already made sure that weapon and target exist. With an interval of 0.5 s
    // and frames of 0.2 s the timer reads 0.2, 0.4, 0.6, so the shot comes on the third frame.
    if (_tempTimer < _currentWeapon.get()->fireInterval || IsReloading) return;
    const bool inFront = CheckInFront();
    const float heightDifference =
        _currentEnemyRoot.get()->transform().position().y - rootPosition().y;
    // The timer is left alone here, so a blocked shot goes off on the first frame that passes both
    // tests. A target 0.2 above the player passes, one 0.3 above does not.
    if (std::abs(heightDifference) > kMaxHeightDifference || !inFront) return;
    // Reset when the animation starts, not when the bullets leave, so the animation's length does
    // not add to the interval. Time beyond the interval is dropped, not carried over.
    _tempTimer = 0;
    PlayerController* controller = _playerController.get();
    // The animation calls back later: the shooter may be gone by then.
    if (PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr)
        anim->PlayAnimation(
            "Shooting",
            [self = platform::Ref<PlayerShooting>(this)] {
                if (PlayerShooting* shooting = self.get()) shooting->CreateBullets();
            },
            kShootTransition, weaponLayer());
    else
        CreateBullets();
}

// Looks where the character faces, not at the target: any enemy first along the sweep passes.
bool PlayerShooting::CheckInFront() {
    platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world());
    platform::GameObject* eye = _eye.get();
    if (!physics || !eye) return false;
    // The field lists layers to look through, so its bits are inverted to get the layers that can
    // stop the sweep. Anything on those layers standing before the enemy blocks the shot.
    const platform::LayerMask tested{~_raycastIgnoreLayer.bits};
    const auto hit =
        physics->sphereCast(eye->transform().position(), kEyeSweepRadius,
                            eye->transform().forward(), _currentWeapon.get()->range, tested);
    if (!hit || !hit->collider) return false;
    platform::GameObject& hitObject = hit->collider->gameObject();
    platform::logDebug(hitObject.name());
    return hitObject.compareTag(TagList::ENEMY);
}

// One bullet per shoot point, one bullet of ammunition per shot.
void PlayerShooting::CreateBullets() {
    // Read when the animation calls back, so after a weapon change in between, the bullets and the
    // ammunition are those of the new weapon.
    GunModel* gun = _currentGunModel.get();
    const Weapon* weapon = _currentWeapon.get();
    if (!gun || !weapon) return;
    FireBullets(*gun, *weapon, LayerList::BULLET);
    // A weapon held without a button, as after Init, fires without counting ammunition.
    if (WeaponButton* button = currentWeaponButton.get()) button->DecreaseBulletCount();
}

// Acts on the layer of whichever weapon is current at the time of the call, which is why
// EquipWeapon calls it once before and once after the swap.
void PlayerShooting::setWeaponLayerWeight(float weight) {
    PlayerController* controller = _playerController.get();
    if (PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr)
        anim->SetLayerWeight(weaponLayer(), weight);
}

// A flame left burning would stay on with a weapon that never switches it off.
void PlayerShooting::EquipWeapon(WeaponButton* weaponButton, Weapon* newWeapon,
                                 bool /*isFirstTime*/, bool setPrefs) {
    if (!newWeapon) return;
    // Has to come before _currentWeapon changes, or the old weapon's layer would keep its weight
    // and blend with the new one.
    setWeaponLayerWeight(0);
    GunSelector* bar = _gunSelector.get();
    // Looks up the outgoing button by the old id, so it must precede the id's update below. If
    // that id has left the bar, the bar answers with its first button.
    currentWeaponButton = bar ? bar->GetCurrentButton(_currentButtonId) : nullptr;
    if (WeaponButton* previous = currentWeaponButton.get()) previous->WeaponUsed(false);
    _currentWeapon = newWeapon;
    setWeaponLayerWeight(1);
    if (newWeapon->weaponClass != WeaponClass::FlameThrower) DisableFlameThrower();
    currentWeaponButton = weaponButton;
    // Without a button the old id stays, and later lookups still have something to start from.
    if (weaponButton) _currentButtonId = weaponButton->uniqueId;
    if (auto* particle = _equipWeaponParticle.get()) particle->play();
    // Runs after the previous button was unmarked, so equipping the same button again leaves it
    // marked as used.
    if (weaponButton) pressButton(*weaponButton, setPrefs);
    HoldGunModel(*newWeapon, _gunPoint, _currentGunModel, gameObject());
    resizeRangeRing();
}

void PlayerShooting::pressButton(WeaponButton& weaponButton, bool setPrefs) {
    platform::ui::RectTransform* rect = weaponButton.buttonRect();
    if (GunSelector* bar = _gunSelector.get(); bar && rect) bar->FocusOn(*rect);
    // Stores the same name string that GunSelector compares with its buttons at the first equip;
    // the two must stay in step.
    if (setPrefs)
        if (auto* store = world().service<platform::SettingsStore>())
            store->setString(GunSelector::LAST_EQUIPPED_WEAPON, weaponButton.weaponData.nameString);
    weaponButton.WeaponUsed(true);
}

void PlayerShooting::resizeRangeRing() {
    platform::GameObject* ring = _rangeIndicator.get();
    if (!ring) return;
    // Two quick weapon changes would otherwise leave two tweens pulling the scale towards
    // different sizes.
    platform::tween::killTweensOf(ring->transform());
    platform::tween::scaleTo(ring->transform(), _currentWeapon.get()->range * kRangeRingPerUnit,
                             kRangeRingTweenTime)
        .setEase(platform::tween::Ease::OutQuad);
}

// Chooses no new weapon: it repeats the whole equip with the one in the hand, this time tied to a
// button and stored as the last used.
void PlayerShooting::EquipDefaultWeapon() {
    GunSelector* bar = _gunSelector.get();
    EquipWeapon(bar ? bar->GetCurrentButton(_currentButtonId) : nullptr, _currentWeapon.get(),
                false, true);
}

void PlayerShooting::DisableFlameThrower() {
    if (FlameThrower* flameThrower = _flameThrower.get()) flameThrower->Shoot(false);
}

// Hides the reload display only; the target, the weapon and the search routine are not touched
// here.
void PlayerShooting::OnPlayerDead() {
    if (auto* reload = _reloadProgress.get()) reload->setActive(false);
}

void PlayerShooting::EnableRangeIndicator(bool value) {
    if (auto* range = _rangeIndicator.get()) range->setActive(value);
}

}  // namespace Vantorel
