/*
 * Runs a weapon bar button from its pop-in to its removal. Each shot lowers the magazine and
 * writes the remaining total to the backpack item; an empty magazine is refilled from the reserve
 * behind a timed overlay, and with no reserve left the button asks the bar to remove it. Reloads
 * and heals share that overlay, which also holds the player's fire through the shared
 * PlayerShooting flag until it completes or the button is destroyed. The animations work on the
 * same transform, so new looks stop the running tweens first.
 */
#include "game/weaponbar/WeaponButton.h"

#include <algorithm>

#include "game/common/ButtonAnimator.h"
#include "game/common/VibrationsManager.h"
#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/inventory/InventorySystem.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerShooting.h"
#include "game/weaponbar/GunSelector.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;

namespace {
constexpr float kPopInTime = 0.3f;
constexpr float kUsedScale = 1.2f;
constexpr float kPressScale = 0.8f;
constexpr float kPressTime = 0.15f;
constexpr float kBadgeScale = 1.5f;
constexpr float kBadgeTime = 0.25f;
constexpr float kAmmoAddedScale = 1.2f;
constexpr float kAmmoAddedDelay = 0.2f;
constexpr float kAmmoAddedTime = 0.15f;
}  // namespace

const platform::TypeInfo& WeaponButton::type() {
    using platform::field;
    using platform::method;
    using B = WeaponButton;
    // Built on the first call and shared afterwards; the strings are the names under which the
    // fields and methods are registered.
    static const platform::TypeInfo info = platform::makeType<WeaponButton, platform::Component>(
        "WeaponButton",
        {field("_buttonRect", &B::_buttonRect),
         field("button", &B::button),
         field("_reloadPanel", &B::_reloadPanel),
         field("_reloadProgress", &B::_reloadProgress),
         field("_weaponIconPositions", &B::_weaponIconPositions),
         field("_reloadText", &B::_reloadText),
         field("_itemCountText", &B::_itemCountText),
         field("_ammoText", &B::_ammoText),
         field("_enabledImages", &B::_enabledImages),
         field("_disabledImages", &B::_disabledImages),
         field("_ammoAddedEffect", &B::_ammoAddedEffect),
         field("uniqueId", &B::uniqueId),
         field("itemCount", &B::itemCount),
         field("isUsed", &B::isUsed),
         field("IsReloading", &B::IsReloading),
         field("IsHealing", &B::IsHealing),
         field("weaponIconModel", &B::weaponIconModel),
         field("_currentBulletCount", &B::_currentBulletCount),
         field("weaponData", &B::weaponData),
         field("isEmpty", &B::isEmpty)},
        {method("DecreaseBulletCount", &B::DecreaseBulletCount),
         method("SetAmmo", static_cast<void (B::*)(int)>(&B::SetAmmo)),
         method("WeaponUsed", &B::WeaponUsed), method("OnPressAnimation", &B::OnPressAnimation),
         method("OnRefusedAnimation", &B::OnRefusedAnimation),
         method("IncreaseMultiplier", &B::IncreaseMultiplier),
         method("HealthPackUsed", &B::HealthPackUsed)});
    return info;
}

// A total of 30 with a magazine of 12 gives 12 and 18; a total of 8 gives 8 and 0. The reserve
// does not go below zero.
WeaponButton::AmmoSplit WeaponButton::Split(int totalBullet, int magazineSize) {
    return {std::min(magazineSize, totalBullet), std::max(totalBullet - magazineSize, 0)};
}

// Null when any link from the game manager to the shooting component is missing, so callers must
// check.
PlayerShooting* WeaponButton::playerShooting() {
    GameManager* gameManager = GameManager::Instance.get();
    PlayerController* player = gameManager ? gameManager->playerController.get() : nullptr;
    return player ? player->playerShooting.get() : nullptr;
}

void WeaponButton::setPlayerReloading(bool value) {
    if (PlayerShooting* shooting = playerShooting()) shooting->IsReloading = value;
}

// A reload or heal cut short by the removal never completes, so the hold on fire that it set is
// released here; otherwise the player would never fire again.
void WeaponButton::awake() {
    if (platform::ui::Button* control = button.get())
        control->onRefused.subscribe(*this, &WeaponButton::OnRefusedAnimation);
}

void WeaponButton::onDestroy() {
    _tempTween1.kill();
    _tempTween2.kill();
    tween::killTweensOf(gameObject());
    // The fill and the badge are tween targets of their own, so they are stopped separately from
    // the button.
    if (auto* progress = _reloadProgress.get()) tween::killTweensOf(*progress);
    if (auto* badge = _itemCountText.get()) tween::killTweensOf(*badge);
    if (IsReloading || IsHealing) setPlayerReloading(false);
}

// The caller must set uniqueId first, because loading the ammunition here already writes the total
// to the backpack item with that id.
void WeaponButton::SetButton(const WeaponData& data) {
    platform::GameObject* icon = GunSlot::Find(_weaponIconPositions, data.weaponClass);
    if (icon)
        icon->setActive(true);
    else
        platform::logf("WeaponButton {}: no icon for weapon class {}", gameObject().path(),
                       int(data.weaponClass));
    weaponIconModel = icon;
    // Must precede SetAmmo, which reads the total and the magazine size from it.
    weaponData = data;
    SetAmmo();
    transform().setLocalScale(platform::Vec3(0));
    tween::scaleTo(transform(), 1, kPopInTime).setEase(tween::Ease::OutBack);
}

// The argument is everything there is to load, and both counts are overwritten. Rounds still in
// the magazine are lost unless the caller has included them in the total.
void WeaponButton::loadMagazine(int totalBullet) {
    const AmmoSplit split = Split(totalBullet, weaponData.magazineSize);
    _currentBulletCount = split.magazine;
    weaponData.totalBullet = split.reserve;
    storeAmmo();
}

// The backpack item carries magazine plus reserve, so a save always holds what is left.
void WeaponButton::storeAmmo() const {
    InventoryHandler* handler = InventoryHandler::Instance.get();
    InventorySystem* backpack = handler ? handler->playerInventory.get() : nullptr;
    if (backpack) backpack->SetPlacedObjectAmmoUsingID(uniqueId, remainingBullets());
}

void WeaponButton::SetAmmo() {
    // Before this first split totalBullet holds the whole total; afterwards it holds only the
    // reserve.
    loadMagazine(weaponData.totalBullet);
    SetAmmoText(_currentBulletCount);
}

// The new total replaces the old magazine and reserve and is not added to them. The weapon is also
// passed to the player's EquipWeapon when both can be found.
void WeaponButton::SetAmmo(int newTotalBullet) {
    InventoryHandler* handler = InventoryHandler::Instance.get();
    Weapon* weapon = handler ? handler->GetWeaponSoFromName(weaponData.nameString) : nullptr;
    PlayerShooting* shooting = playerShooting();
    if (shooting && weapon) shooting->EquipWeapon(this, weapon, false, true);
    loadMagazine(newTotalBullet);
    if (auto* effect = _ammoAddedEffect.get()) {
        effect->play();
        stopTweens();
        // Two yoyo loops go up and back, relative to the scale at this moment: a button resting at
        // 1.2 peaks at 1.44 and returns to 1.2.
        tween::scaleTo(transform(), transform().localScale() * kAmmoAddedScale, kAmmoAddedTime)
            .setDelay(kAmmoAddedDelay)
            .setEase(tween::Ease::Linear)
            .setLoops(2, tween::LoopKind::Yoyo);
    }
    SetAmmoText(_currentBulletCount);
}

// Removal goes through the bar, with the request to equip the next weapon, so that the bar's map
// and the player's weapon follow.
void WeaponButton::removeSelf() const {
    InventoryHandler* handler = InventoryHandler::Instance.get();
    if (GunSelector* bar = handler ? handler->gunSelector.get() : nullptr)
        bar->RemoveButtonWithId(uniqueId, false, true, false);
}

// The magazine refills from the reserve at once, so the text shows the new magazine while the
// overlay runs.
void WeaponButton::DecreaseBulletCount() {
    _currentBulletCount -= 1;
    // Stored before the checks below, so the item already holds 0 when the last bullet leads to
    // removal.
    storeAmmo();
    if (remainingBullets() <= 0) isEmpty = true;
    if (_currentBulletCount <= 0) {
        if (weaponData.totalBullet < 1) {
            platform::log("Bullet Empty");
            removeSelf();
            return;
        }
        // The magazine is empty here, so the reserve is the whole total: with magazine size 12, a
        // shot that leaves 0/18 becomes 12/6, and the backpack item still holds 18.
        loadMagazine(weaponData.totalBullet);
        ReloadRoutine([] { platform::log("Reloading Done"); });
    }
    SetAmmoText(_currentBulletCount);
}

// Runs only the wait and its overlay; the ammunition is loaded by the caller. Returns false when
// the button is empty and asks to be removed, and then the callback is not run.
bool WeaponButton::ReloadRoutine(std::function<void()> callback) {
    if (isEmpty) {
        platform::log("Bullet Empty");
        removeSelf();
        IsReloading = false;
        return false;
    }
    VibrationsManager::Reloading();
    IsReloading = true;
    _tempTween1 = runOverlay(weaponData.reloadTime, [this, callback = std::move(callback)] {
        // The flag and the hold on fire are cleared before the callback, which therefore finds the
        // button ready again.
        IsReloading = false;
        endOverlay();
        if (callback) callback();
    });
    return true;
}

// Only times the heal: restoring health is left to the callback, and the player cannot fire
// meanwhile. There is no refusal, so the result is always true.
bool WeaponButton::HealRoutine(float timeToHeal, std::function<void()> callback) {
    IsHealing = true;
    _tempTween2 = runOverlay(timeToHeal, [this, callback = std::move(callback)] {
        IsHealing = false;
        endOverlay();
        if (callback) callback();
    });
    return true;
}

// The fill runs `done`; the returned timer counts the elapsed seconds up with one decimal.
tween::Tween WeaponButton::runOverlay(float duration, std::function<void()> done) {
    setPlayerReloading(true);
    if (auto* panel = _reloadPanel.get()) panel->setActive(true);
    if (auto* icon = weaponIconModel.get()) icon->setActive(false);
    if (auto* text = _reloadText.get()) text->setText("0.0");
    if (auto* progress = _reloadProgress.get()) {
        progress->gameObject().setActive(true);
        progress->setFillAmount(0);
        tween::fillTo(*progress, 1, duration)
            .setEase(tween::Ease::Linear)
            .linkTo(*this)
            .onComplete(std::move(done));
    } else {
        // Without a fill image a plain delay of the same length runs `done`; otherwise the hold on
        // fire would not be released.
        tween::delayedCall(duration, std::move(done)).linkTo(*this);
    }
    // Running from 0 to duration over duration seconds makes the value equal the elapsed time, so
    // a 2.5 s reload counts from 0.0 to 2.5.
    return tween::floatTween(0, duration, duration,
                             [text = _reloadText](float value) {
                                 if (auto* t = text.get()) t->setText(fmt::format("{:.1f}", value));
                             })
        .setEase(tween::Ease::Linear)
        .linkTo(*this);
}

// Undoes what runOverlay switched on, and brings back the weapon icon it hid.
void WeaponButton::endOverlay() {
    setPlayerReloading(false);
    if (auto* progress = _reloadProgress.get()) progress->gameObject().setActive(false);
    if (auto* panel = _reloadPanel.get()) panel->setActive(false);
    if (auto* icon = weaponIconModel.get()) icon->setActive(true);
}

// For a health pack the argument is ignored and the healing amount is shown, such as +25; a weapon
// shows magazine and reserve, such as 12/18.
void WeaponButton::SetAmmoText(int value) {
    platform::ui::Text* text = _ammoText.get();
    if (!text) return;
    if (weaponData.isHealth)
        text->setText(fmt::format("+{}", weaponData.healthValue));
    else
        text->setText(fmt::format("{}/{}", value, weaponData.totalBullet));
}

void WeaponButton::WeaponUsed(bool value) {
    stopTweens();
    // The target is an absolute scale, so a pulse stopped halfway leaves no lasting error in size.
    tween::scaleTo(transform(), value ? kUsedScale : 1.0f, kPopInTime)
        .setEase(tween::Ease::OutBack);
    isUsed = value;
    if (auto* enabled = _enabledImages.get()) enabled->setActive(value);
    if (auto* disabled = _disabledImages.get()) disabled->setActive(!value);
}

void WeaponButton::OnPressAnimation() {
    stopTweens();
    tween::scaleTo(transform(), kPressScale, kPressTime)
        .setEase(tween::Ease::OutQuad)
        .setLoops(2, tween::LoopKind::Yoyo);
}

// A refusal cut short by a new look must not leave the button tilted.
void WeaponButton::stopTweens() {
    tween::killTweensOf(gameObject());
    transform().setLocalEulerAngles({0, 0, 0});
}

// Only the last shake is stopped, so a second refusal restarts it without touching the press
// pulse on the same transform.
void WeaponButton::OnRefusedAnimation() {
    _refusal.kill();
    _refusal = ButtonAnimator::Shake(transform());
}

void WeaponButton::pulseBadge() {
    platform::ui::Text* badge = _itemCountText.get();
    if (!badge) return;
    tween::killTweensOf(*badge);
    // The yoyo returns to the scale it started from, so a pulse restarted at 1.3 would leave the
    // badge at 1.3 without this reset.
    badge->transform().setLocalScale(platform::Vec3(1));
    tween::scaleTo(badge->transform(), kBadgeScale, kBadgeTime)
        .setEase(tween::Ease::OutQuad)
        .setLoops(2, tween::LoopKind::Yoyo);
}

void WeaponButton::SetItemCountText(int count) {
    platform::ui::Text* badge = _itemCountText.get();
    if (!badge) return;
    // A single item needs no multiplier, so the badge is blank until the count reaches two.
    if (count <= 1) {
        badge->setText("");
        return;
    }
    badge->setText(fmt::format("X{}", count));
    pulseBadge();
}

void WeaponButton::IncreaseMultiplier() {
    itemCount += 1;
    SetItemCountText(itemCount);
}

// Returns true when the last pack has been used: from a count of 2 the first call gives false and
// the second true.
bool WeaponButton::HealthPackUsed() {
    itemCount -= 1;
    if (auto* badge = _itemCountText.get()) badge->setText(fmt::format("X{}", itemCount));
    pulseBadge();
    if (itemCount > 0) return false;
    itemCount = 0;
    return true;
}

}  // namespace Vantorel
