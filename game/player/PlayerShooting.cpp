#include "game/player/PlayerShooting.h"

#include <limits>

#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerController.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/TagList.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace {
constexpr float kSearchInterval = 0.2f;
constexpr float kMaxHeightDifference = 0.25f;
constexpr float kEyeSweepRadius = 0.3f;
constexpr float kMoveTransition = 0.3f;
constexpr float kShootTransition = 0.2f;
constexpr float kRangeRingPerUnit = 0.4f;
constexpr float kRangeRingTweenTime = 0.2f;
}  // namespace

const platform::TypeInfo& PlayerShooting::type() {
    using platform::field;
    using platform::method;
    using S = PlayerShooting;
    static const platform::TypeInfo info = platform::makeType<PlayerShooting, platform::Component>(
        "PlayerShooting",
        {field("_currentWeapon", &S::_currentWeapon), field("_rotateObject", &S::_rotateObject),
         field("_eye", &S::_eye), field("_gunPoint", &S::_gunPoint),
         field("_enemyMask", &S::_enemyMask), field("_raycastIgnoreLayer", &S::_raycastIgnoreLayer),
         field("_rangeIndicator", &S::_rangeIndicator),
         field("_reloadProgress", &S::_reloadProgress),
         field("_equipWeaponParticle", &S::_equipWeaponParticle),
         field("_tempTimer", &S::_tempTimer), field("_currentButtonId", &S::_currentButtonId),
         field("_currentGunModel", &S::_currentGunModel),
         field("_currentEnemyRoot", &S::_currentEnemyRoot),
         field("_isTargetingEnemy", &S::_isTargetingEnemy), field("IsReloading", &S::IsReloading)},
        {method("EquipWeapon", &S::EquipWeapon),
         method("EnableRangeIndicator", &S::EnableRangeIndicator),
         method("OnPlayerDead", &S::OnPlayerDead)});
    return info;
}

// Without a weapon bar to equip a weapon, the designer's weapon is put in the hand here so the
// player can fire from the first frame.
void PlayerShooting::Init(PlayerController* controller) {
    _playerController = controller;
    IsReloading = false;
    if (!_currentWeapon.get()) {
        platform::logf(
            "PlayerShooting on \"{}\": _currentWeapon is not set; the player cannot shoot",
            gameObject().name());
        return;
    }
    if (!_currentGunModel.get()) EquipWeapon(_currentWeapon.get());
    if (PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr)
        anim->PlayAnimation("Idle", kMoveTransition, weaponLayer(), 0);
    startRoutine(EnemyCheckLoop());
}

platform::Vec3 PlayerShooting::rootPosition() const {
    return transform().position();
}

int PlayerShooting::weaponLayer() const {
    const Weapon* weapon = _currentWeapon.get();
    return weapon ? AnimationLayerOf(weapon->weaponClass) : 0;
}

platform::Vec3 PlayerShooting::CurrentTargetDirection() const {
    if (!holdsTarget()) return platform::Vec3(0);
    const platform::Vec3 offset = _currentEnemyRoot.get()->transform().position() - rootPosition();
    const float length = glm::length(offset);
    return length > 1e-5f ? offset / length : platform::Vec3(0);
}

// A held target that lives and stays in range is kept even when another enemy comes nearer.
platform::Routine PlayerShooting::EnemyCheckLoop() {
    co_await platform::WaitSeconds{kSearchInterval};
    while (true) {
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
    float nearestDistance = std::numeric_limits<float>::infinity();
    for (platform::Collider* collider :
         physics->overlapSphere(centre, _currentWeapon.get()->range, _enemyMask)) {
        const float distance = glm::distance(collider->transform().position(), centre);
        if (distance < nearestDistance) {
            nearest = collider;
            nearestDistance = distance;
        }
    }
    _isTargetingEnemy = false;
    if (!nearest) return;
    platform::Transform* root = nearest->transform().parent();
    if (!root) return;
    _currentEnemyRoot = &root->gameObject();
    _isTargetingEnemy = true;
}

void PlayerShooting::RunInUpdate(platform::Vec2 input) {
    _tempTimer += world().time().frameDeltaTime;
    const Weapon* weapon = _currentWeapon.get();
    if (!weapon || !holdsTarget() || IsReloading) {
        playMoveState(input);
        return;
    }
    const float distance =
        glm::distance(rootPosition(), _currentEnemyRoot.get()->transform().position());
    if (distance > weapon->range) {
        _isTargetingEnemy = false;
        return;
    }
    // A flamethrower burns while a target is near instead of firing bullets.
    if (weapon->weaponClass == WeaponClass::FlameThrower) return;
    ShootNearestEnemy();
}

void PlayerShooting::playMoveState(platform::Vec2 input) {
    PlayerController* controller = _playerController.get();
    PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr;
    if (!anim) return;
    const bool still = glm::dot(input, input) < 1e-10f;
    anim->PlayAnimation(still ? "Idle" : "Walk", kMoveTransition, weaponLayer(), 0);
}

void PlayerShooting::ShootNearestEnemy() {
    if (_tempTimer < _currentWeapon.get()->fireInterval || IsReloading) return;
    const bool inFront = CheckInFront();
    const float heightDifference =
        _currentEnemyRoot.get()->transform().position().y - rootPosition().y;
    if (std::abs(heightDifference) > kMaxHeightDifference || !inFront) return;
    _tempTimer = 0;
    PlayerController* controller = _playerController.get();
    if (PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr)
        anim->PlayAnimation(
            "Shooting", [this] { CreateBullets(); }, kShootTransition, weaponLayer());
    else
        CreateBullets();
}

// Looks where the character faces, not at the target: any enemy first along the sweep passes.
bool PlayerShooting::CheckInFront() {
    platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world());
    platform::GameObject* eye = _eye.get();
    if (!physics || !eye) return false;
    const platform::LayerMask tested{~_raycastIgnoreLayer.bits};
    const auto hit =
        physics->sphereCast(eye->transform().position(), kEyeSweepRadius,
                            eye->transform().forward(), _currentWeapon.get()->range, tested);
    if (!hit || !hit->collider) return false;
    platform::GameObject& hitObject = hit->collider->gameObject();
    platform::log(hitObject.name());
    return hitObject.compareTag(TagList::ENEMY);
}

// One bullet per shoot point, one bullet of ammunition per shot.
void PlayerShooting::CreateBullets() {
    GunModel* gun = _currentGunModel.get();
    const Weapon* weapon = _currentWeapon.get();
    if (!gun || !weapon || !weapon->bulletTemplate.get()) return;
    for (const auto& pointRef : gun->shootPoints) {
        platform::GameObject* point = pointRef.get();
        if (!point) continue;
        Bullet& bullet = world().instantiate(
            *weapon->bulletTemplate.get(), point->transform().position(), platform::quatIdentity());
        bullet.Init(point->transform().forward(), weapon->damage, "Bullet");
    }
    gun->PlayMuzzleFlash();
}

void PlayerShooting::EquipWeapon(Weapon* newWeapon) {
    if (!newWeapon) return;
    PlayerController* controller = _playerController.get();
    PlayerAnimation* anim = controller ? controller->playerAnimation.get() : nullptr;
    if (anim) anim->SetLayerWeight(weaponLayer(), 0);
    _currentWeapon = newWeapon;
    if (anim) anim->SetLayerWeight(weaponLayer(), 1);
    if (auto* particle = _equipWeaponParticle.get()) particle->play();
    replaceGunModel();
    if (platform::GameObject* ring = _rangeIndicator.get()) {
        platform::tween::killTweensOf(ring->transform());
        platform::tween::scaleTo(ring->transform(), newWeapon->range * kRangeRingPerUnit,
                                 kRangeRingTweenTime)
            .setEase(platform::tween::Ease::OutQuad);
    }
}

void PlayerShooting::replaceGunModel() {
    if (GunModel* old = _currentGunModel.get()) world().destroy(&old->gameObject());
    _currentGunModel = nullptr;
    const Weapon* weapon = _currentWeapon.get();
    const size_t index = size_t(AnimationLayerOf(weapon->weaponClass) - 1);
    platform::GameObject* point = index < _gunPoint.size() ? _gunPoint[index].get() : nullptr;
    if (!weapon->model.get() || !point) {
        platform::logf("PlayerShooting: no gun model or gun point for weapon \"{}\" (class {})",
                       weapon->resourcePath(), int(weapon->weaponClass));
        return;
    }
    platform::Transform& hand = point->transform();
    GunModel& gun =
        world().instantiate(*weapon->model.get(), hand.position(), hand.rotation(), hand.parent());
    gun.transform().setLocalScale(hand.localScale());
    _currentGunModel = &gun;
}

void PlayerShooting::OnPlayerDead() {
    if (auto* reload = _reloadProgress.get()) reload->setActive(false);
}

void PlayerShooting::EnableRangeIndicator(bool value) {
    if (auto* range = _rangeIndicator.get()) range->setActive(value);
}

}  // namespace Vantorel
