/*
 * Keeps one button per item, keyed by the item's unique id, and decides which weapon goes into the
 * hand. A new weapon button, a tap, the first equip and a weapon leaving the bar all end in equip,
 * which hands over to PlayerShooting; that in turn calls back for the current button and for
 * scrolling. Health packs share the bar but are skipped whenever a weapon is chosen or counted.
 * When no usable weapon is found after a removal, the inventory is asked for its default items.
 */
#include "game/weaponbar/GunSelector.h"

#include "game/flow/GameManager.h"
#include "game/inventory/InventoryHandler.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/player/PlayerShooting.h"
#include "game/weaponbar/ScrollViewFocusFunctions.h"
#include "game/weaponbar/WeaponButton.h"
#include "game/weapons/Weapon.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"

namespace Vantorel {

namespace {
constexpr float kFirstEquipDelay = 0.1f;
constexpr float kFocusSpeed = 2;

PlayerHealth* playerHealth() {
    GameManager* gameManager = GameManager::Instance.get();
    PlayerController* player = gameManager ? gameManager->playerController.get() : nullptr;
    return player ? player->playerHealth.get() : nullptr;
}
}  // namespace

const platform::TypeInfo& GunSelector::type() {
    using platform::field;
    using platform::method;
    using G = GunSelector;
    static const platform::TypeInfo info = platform::makeType<GunSelector, platform::Component>(
        "GunSelector",
        {field("_weaponButtonTemplate", &G::_weaponButtonTemplate),
         field("scrollRect", &G::scrollRect), field("_content", &G::_content)},
        {method("FirstTimeEquipWeapon", &G::FirstTimeEquipWeapon),
         method("EquipNextAvailableWeapon", &G::EquipNextAvailableWeapon),
         method("RemoveButtonWithId", &G::RemoveButtonWithId),
         method("GetWeaponsCount", &G::GetWeaponsCount),
         method("GiveDefaultPistol", &G::GiveDefaultPistol),
         method("DisableAllButtons", &G::DisableAllButtons),
         method("CheckIfNoWeapon", &G::CheckIfNoWeapon),
         method("SetButtonAmmo", &G::SetButtonAmmo)});
    return info;
}

// Buttons carry a name, not the weapon object, so it is looked up through the inventory. Null
// without an inventory, in which case equip does nothing.
Weapon* GunSelector::weaponNamed(const std::string& name) {
    InventoryHandler* handler = InventoryHandler::Instance.get();
    return handler ? handler->GetWeaponSoFromName(name) : nullptr;
}

WeaponButton* GunSelector::SpawnSingleWeaponButton(Weapon* weapon, AmmoAndId ammoAndId,
                                                   bool canSetPrefs) {
    // An id gets one button at most; a repeat returns null and leaves the first button, with its
    // ammunition, as it was.
    if (weaponButtons.contains(ammoAndId.uniqueId)) {
        platform::log("Button Already available");
        return nullptr;
    }
    WeaponButton* templ = _weaponButtonTemplate.get();
    platform::GameObject* content = _content.get();
    if (!weapon || !templ || !content) {
        platform::logf("GunSelector {}: no weapon, button template or content for item \"{}\"",
                       gameObject().path(), ammoAndId.nameString);
        return nullptr;
    }
    WeaponButton& button = world().instantiate(*templ, &content->transform());
    // Set before the lines below, which use the id as the key for both the tap subscription and
    // the collection.
    button.uniqueId = ammoAndId.uniqueId;
    // The ammunition comes from the item, not from the weapon's definition, so a half-empty gun
    // keeps its count.
    button.SetButton(WeaponData::FromWeapon(*weapon, ammoAndId.ammo, ammoAndId.nameString));
    // The button is held by reference, since it can be destroyed before a tap is handled. The
    // weapon is held as a plain pointer and must outlive the button.
    if (platform::ui::Button* control = button.button.get())
        control->onClick.subscribe(*this, button.uniqueId,
                                   [this, pressed = platform::Ref<WeaponButton>(button), weapon] {
                                       if (WeaponButton* b = pressed.get())
                                           OnPressButton(*b, weapon);
                                   });
    weaponButtons.add(button.uniqueId, button);
    // Every weapon added goes straight into the hand, so after filling the bar the last one added
    // is held. Passing false for canSetPrefs keeps these equips from replacing the stored choice.
    if (!weapon->isHealth) equip(button, weapon, canSetPrefs);
    return &button;
}

void GunSelector::equip(WeaponButton& button, Weapon* weapon, bool setPrefs) {
    PlayerShooting* shooting = PlayerShooting::OfGame();
    if (shooting && weapon) shooting->EquipWeapon(&button, weapon, false, setPrefs);
}

template <class Accept>
bool GunSelector::equipFirstAvailable(Accept accept, bool logWalk) {
    for (WeaponButton* button : weaponButtons.inOrder()) {
        if (logWalk) platform::log("Finding next weapon");
        // With a pack, a reloading pistol and a ready rifle in that order, the rifle is taken.
        if (button->IsReloading || button->weaponData.isHealth || !accept(*button)) continue;
        if (logWalk) platform::log("Found something");
        equip(*button, weaponNamed(button->weaponData.nameString), true);
        return true;
    }
    return false;
}

void GunSelector::FirstTimeEquipWeapon() {
    startRoutine(FirstTimeEquipRoutine());
}

// A stored name the bar does not have (that weapon ran dry last level) falls back to the first
// weapon: otherwise the hand would keep a weapon no button counts ammunition for.
platform::Routine GunSelector::FirstTimeEquipRoutine() {
    co_await platform::WaitSeconds{kFirstEquipDelay};
    const auto* store = world().service<platform::SettingsStore>();
    const std::string last = store ? store->getString(LAST_EQUIPPED_WEAPON, "") : "";
    const auto named = [&last](const WeaponButton& b) { return b.weaponData.nameString == last; };
    // A stored weapon that is reloading is passed over too, and the next line then picks the first
    // ready one.
    if (!last.empty() && equipFirstAvailable(named, false)) co_return;
    // Unlike EquipNextAvailableWeapon, an empty bar gets no default items here.
    equipFirstAvailable([](const WeaponButton&) { return true; }, false);
}

WeaponButton* GunSelector::GetCurrentButton(int buttonID) const {
    // The result may carry another id than the one asked for: with buttons 3 and 9 left, asking
    // for 7 gives the first of them. Null only when the bar is empty.
    if (WeaponButton* button = weaponButtons.find(buttonID)) return button;
    const auto buttons = weaponButtons.inOrder();
    return buttons.empty() ? nullptr : buttons.front();
}

void GunSelector::OnPressButton(WeaponButton& weaponButton, Weapon* weapon) {
    weaponButton.OnPressAnimation();
    if (!weapon) return;
    if (!weapon->isHealth) {
        equip(weaponButton, weapon, true);
        return;
    }
    PlayerHealth* health = playerHealth();
    if (!health) return;
    // Tested before healing starts, so a pack tapped at full health is refused and not used up.
    if (health->IsMaxHealth()) {
        if (GameManager* gameManager = GameManager::Instance.get())
            gameManager->ShowMessage("Health Is Full");
        weaponButton.OnRefusedAnimation();
        return;
    }
    // A second tap while the pack heals is refused: one pack heals once.
    if (weaponButton.IsHealing) {
        weaponButton.OnRefusedAnimation();
        return;
    }
    heal(weaponButton, *weapon);
}

void GunSelector::heal(WeaponButton& button, const Weapon& pack) {
    // Copied because the button may be gone when healing ends, and the item must still be removed
    // by its id.
    const int id = button.uniqueId;
    // For a pack, the reload time serves as the time healing takes.
    button.HealRoutine(pack.reloadTime, [bar = platform::Ref<GunSelector>(this),
                                         pressed = platform::Ref(&button), id] {
        PlayerHealth* health = playerHealth();
        WeaponButton* b = pressed.get();
        // Must precede the removal, which destroys the button that holds the value. The removal
        // itself does not depend on the health having been added.
        if (health && b) health->AddHealth(b->weaponData.healthValue);
        if (GunSelector* selector = bar.get())
            selector->RemoveButtonWithId(id, false, false, false);
    });
}

void GunSelector::EquipNextAvailableWeapon() {
    platform::log("Equiping next available weapons");
    // Switched off first, since the search below may equip nothing and then no equip would put the
    // flame out.
    if (PlayerShooting* shooting = PlayerShooting::OfGame()) shooting->DisableFlameThrower();
    if (!equipFirstAvailable([](const WeaponButton&) { return true; }, true)) GiveDefaultPistol();
}

// When the equipped weapon runs dry and no weapon is left, the default items come at once: the
// hand would otherwise fire on with a weapon no button counts ammunition for. An item leaving by
// the backpack's own event may only be moving, so that case waits for the inventory to close.
void GunSelector::RemoveButtonWithId(int uniqueId, bool isFromEvent, bool equipNextWeapon,
                                     bool fromDelete) {
    WeaponButton* button = weaponButtons.find(uniqueId);
    if (!button) return;
    // Read before the button is destroyed and erased.
    const bool wasUsed = button->isUsed;
    world().destroy(&button->gameObject());
    // Erased before counting and choosing, so the leaving weapon is neither counted nor equipped
    // again.
    weaponButtons.erase(uniqueId);
    // On an event the backpack has already dealt with the item; in other cases it has to be told.
    if (!isFromEvent)
        if (InventoryHandler* handler = InventoryHandler::Instance.get())
            handler->RemoveItemAfterUsed(uniqueId);
    const int weapons = GetWeaponsCount();
    bool picked = false;
    // Removing a weapon that is not in the hand changes nothing in the hand unless the caller asks
    // for the next one.
    if ((wasUsed || equipNextWeapon) && weapons >= 1) {
        EquipNextAvailableWeapon();
        picked = true;
    }
    // The last gun firing its final bullet gives wasUsed true, isFromEvent false and a count of 0,
    // so default items come now. The same gun dragged out by an event gives false, and only
    // fromDelete would bring them.
    const bool ranDry = wasUsed && !isFromEvent;
    if (!picked && (fromDelete || ranDry) && weapons <= 0) EquipNextAvailableWeapon();
}

// A bar holding nothing but health packs counts as 0.
int GunSelector::GetWeaponsCount() const {
    int count = 0;
    for (const WeaponButton* button : weaponButtons.inOrder())
        if (!button->weaponData.isHealth) ++count;
    platform::logf("Weapon count {}", count);
    return count;
}

void GunSelector::GiveDefaultPistol() {
    if (InventoryHandler* handler = InventoryHandler::Instance.get()) handler->GiveDefaultItems();
}

// Scrolls over time just as FocusOn does, despite the name, and ignores null.
void GunSelector::SnapTo(platform::ui::RectTransform* target) {
    if (target) FocusOn(*target);
}

void GunSelector::FocusOn(platform::ui::RectTransform& item) {
    startRoutine(ScrollViewFocusFunctions::FocusOnItemRoutine(scrollRect, &item, kFocusSpeed));
}

// Reaches only the buttons in the bar at the time of the call; one added later is not affected.
void GunSelector::DisableAllButtons() {
    for (WeaponButton* button : weaponButtons.inOrder())
        if (platform::ui::Button* control = button->button.get()) control->setInteractable(false);
}

// Covers the case RemoveButtonWithId puts off, where the last weapon left through an event and did
// not come back.
void GunSelector::CheckIfNoWeapon() {
    if (GetWeaponsCount() <= 0) GiveDefaultPistol();
}

void GunSelector::SetButtonAmmo(int uniqueId, int ammo) {
    // An id without a button is ignored, so items not on the bar can be passed in.
    if (WeaponButton* button = weaponButtons.find(uniqueId)) button->SetAmmo(ammo);
}

}  // namespace Vantorel
