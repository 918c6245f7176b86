/*
 * Connects the level's backpack, chest, weapon bar and loot button, which do not know about each
 * other here. start subscribes to the buttons and the backpack's events before loading the
 * backpack, so items announced by the load already reach the weapon bar. A crate stored by
 * ShowOpenLootButton is opened by OnClickOpenLootButton, and OpenChestInventory then shows the
 * chest beside the backpack. CloseInventory undoes that and writes the backpack to the store.
 * Three pieces of state tie the steps together: _currentLootDrop, isChestOpen, and
 * _backpackLoaded, which holds back saving until the load is done.
 */
#include "game/inventory/InventoryHandler.h"

#include "game/flow/GameManager.h"
#include "game/inventory/DeleteButton.h"
#include "game/inventory/InventoryDragDrop.h"
#include "game/inventory/InventoryDragDropSystem.h"
#include "game/inventory/InventorySystem.h"
#include "game/loot/LootDrop.h"
#include "game/loot/LootItemTable.h"
#include "game/player/PlayerController.h"
#include "game/tutorial/TutorialManager.h"
#include "game/weaponbar/GunSelector.h"
#include "game/weapons/AllWeaponList.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::field;

// The table is built on the first call and handed out by reference from then on.
const std::vector<platform::FieldInfo>& InventoryHandler::LootTable::fields() {
    static const std::vector<platform::FieldInfo> table{
        field("table", &LootTable::table), field("afterLevel", &LootTable::afterLevel)};
    return table;
}

// Built once, on the first call. The private references such as _playerPanel can be listed because
// this is a member function. OnClosedInventory and _backpackLoaded are not in the table, so a new
// member has to be added here by hand if it is to be described.
const platform::TypeInfo& InventoryHandler::type() {
    using H = InventoryHandler;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<H, platform::Component>(
        "InventoryHandler",
        {field("allWeaponList", &H::allWeaponList), field("gridVisual", &H::gridVisual),
         field("playerInventory", &H::playerInventory), field("chestInventory", &H::chestInventory),
         field("_openInventoryButton", &H::_openInventoryButton),
         field("_closeInventoryButton", &H::_closeInventoryButton),
         field("_openLootButton", &H::_openLootButton), field("_playerPanel", &H::_playerPanel),
         field("_chestPanel", &H::_chestPanel), field("lootItemTables", &H::lootItemTables),
         field("defaultItemsList", &H::defaultItemsList), field("healthItem", &H::healthItem),
         field("deleteArea", &H::deleteArea), field("gunSelector", &H::gunSelector),
         field("deleteButton", &H::deleteButton),
         field("inventoryDragDropSystem", &H::inventoryDragDropSystem),
         field("isChestOpen", &H::isChestOpen), field("isIventoryOpen", &H::isIventoryOpen),
         field("_currentLootDrop", &H::_currentLootDrop)},
        {method("GiveDefaultItems", &H::GiveDefaultItems),
         method("OnClickOpenPlayerInventoryButton", &H::OnClickOpenPlayerInventoryButton),
         method("OnClickCloseInventoryButton", &H::OnClickCloseInventoryButton),
         method("OnClickOpenLootButton", &H::OnClickOpenLootButton),
         method("OpenPlayerInventory", &H::OpenPlayerInventory),
         method("CloseInventory", &H::CloseInventory),
         method("DisableLootOpenButton", &H::DisableLootOpenButton),
         method("SavePlayerInventory", &H::SavePlayerInventory),
         method("RemoveItemAfterUsed", &H::RemoveItemAfterUsed),
         method("DisableInventory", &H::DisableInventory)});
    return info;
}

platform::ui::Button* InventoryHandler::closeInventoryButton() const {
    return _closeInventoryButton.get();
}
platform::ui::Button* InventoryHandler::openInventoryButton() const {
    return _openInventoryButton.get();
}
platform::ui::Button* InventoryHandler::openLootButton() const {
    return _openLootButton.get();
}
LootDrop* InventoryHandler::currentLootDrop() const {
    return _currentLootDrop.get();
}
// Handed out as const: whoever comes through the links can read the backpack but not change it.
// Null while playerInventory is not set.
const InventorySystem* InventoryHandler::backpack() const {
    return playerInventory.get();
}

void InventoryHandler::awake() {
    Instance = this;
    SetInventoryLinks(world(), *this);
}

// Clears Instance only while it still points here, so a handler that has since woken up and taken
// the place keeps it.
void InventoryHandler::onDestroy() {
    if (Instance.get() == this) Instance = nullptr;
}

void InventoryHandler::start() {
    subscribeButtons();
    if (InventorySystem* backpack = playerInventory.get()) {
        backpack->OnItemAdded.subscribe(*this, &InventoryHandler::PlayerInventory_OnItemAdded);
        backpack->OnItemRemoved.subscribe(*this, &InventoryHandler::PlayerInventory_OnItemRemoved);
    }
    // Has to stay last: an item added before the subscriptions above would get no weapon-bar
    // button.
    loadBackpack();
}

void InventoryHandler::subscribeButtons() {
    if (auto* open = _openInventoryButton.get())
        open->onClick.subscribe(*this, &InventoryHandler::OnClickOpenPlayerInventoryButton);
    if (auto* close = _closeInventoryButton.get())
        close->onClick.subscribe(*this, &InventoryHandler::OnClickCloseInventoryButton);
    if (auto* loot = _openLootButton.get())
        loot->onClick.subscribe(*this, &InventoryHandler::OnClickOpenLootButton);
}

// The backpack panel is shown for the load: a hidden panel creates its inventory when first shown.
void InventoryHandler::loadBackpack() {
    // A missing store reads like an empty one: both give an empty text and so lead to the default
    // items.
    const auto* store = world().service<platform::SettingsStore>();
    const std::string text = store ? store->getString(PLAYER_INVENTORY_KEY, "") : "";
    if (auto* panel = _playerPanel.get()) panel->setActive(true);
    InventorySystem* backpack = playerInventory.get();
    if (!backpack) {
        platform::logf("InventoryHandler {}: no playerInventory; the backpack stays empty",
                       gameObject().path());
    } else if (text.empty()) {
        GiveDefaultItems();
    } else {
        backpack->Load(text, [this] { firstTimeEquip(); });
    }
    if (auto* panel = _playerPanel.get()) panel->setActive(false);
    // Set only after the load, so a SavePlayerInventory call made while items are still going in
    // does nothing. Without a backpack it stays false and the stored text is left untouched for
    // the whole level.
    _backpackLoaded = backpack != nullptr;
}

// Does not write to the store itself; the default items are first stored by the next
// SavePlayerInventory.
void InventoryHandler::GiveDefaultItems() {
    if (InventorySystem* backpack = playerInventory.get())
        backpack->LoadDefault(defaultItemsList, [this] { firstTimeEquip(); });
}

void InventoryHandler::PlayerInventory_OnItemAdded(AmmoAndId ammoAndId, std::string itemNameString,
                                                   bool canSetPrefs) {
    // The weapon may be null, for one when allWeaponList is missing. It is passed on unfiltered,
    // so the weapon bar has to cope with it.
    spawnWeaponButton(GetWeaponSoFromName(itemNameString), ammoAndId, canSetPrefs);
}

void InventoryHandler::PlayerInventory_OnItemRemoved(AmmoAndId ammoAndId) {
    platform::log(ammoAndId.nameString + " ItemRemoved removing button if available");
    removeWeaponButton(ammoAndId.uniqueId);
}

// The close button shows while at least one panel does, the open button only when neither does.
// With (true, false), for instance, the backpack and the close button are on, the chest and the
// open button off.
void InventoryHandler::showPanels(bool player, bool chest) {
    if (auto* panel = _playerPanel.get()) panel->setActive(player);
    if (auto* panel = _chestPanel.get()) panel->setActive(chest);
    if (auto* close = _closeInventoryButton.get()) close->gameObject().setActive(player || chest);
    if (auto* open = _openInventoryButton.get()) open->gameObject().setActive(!player && !chest);
}

namespace {

// Null both without a GameManager and when it has no player controller, so callers check the
// result.
PlayerController* player() {
    const GameManager* gm = GameManager::Instance.get();
    return gm ? gm->playerController.get() : nullptr;
}

// Without a GameManager the level counts as still running, and the backpack can be opened.
bool levelEnded() {
    const GameManager* gm = GameManager::Instance.get();
    return gm && gm->levelEnded();
}

}  // namespace

void InventoryHandler::OpenPlayerInventory() {
    if (levelEnded()) return;
    isIventoryOpen = true;
    if (PlayerController* p = player()) p->SetIsOpeningInventory(true);
    // The chest panel's present state is passed back in, so opening the backpack does not hide a
    // chest that is already showing.
    showPanels(true, _chestPanel && _chestPanel->activeSelf());
}

// Raised first, so an opened crate goes before the chest it filled is emptied.
void InventoryHandler::CloseInventory() {
    OnClosedInventory.invoke();
    showPanels(false, false);
    if (PlayerController* p = player()) p->SetIsOpeningInventory(false);
    if (isChestOpen) {
        // Only an opened chest is emptied. Clearing the flag afterwards also lets
        // ShowOpenLootButton respond again.
        if (InventorySystem* chest = chestInventory.get()) chest->RemoveAllItems();
        isChestOpen = false;
    }
    // Saved only now, so the text holds whatever the player moved between chest and backpack while
    // they were open.
    SavePlayerInventory();
    checkIfNoWeapon();
}

void InventoryHandler::OnClickCloseInventoryButton() {
    CloseInventory();
    isIventoryOpen = false;
}

void InventoryHandler::OpenChestInventory(ListAddInventoryItem chestItems) {
    OpenPlayerInventory();
    // The panel is switched on before the items go in, because a hidden panel has no inventory yet
    // until it is first shown.
    if (auto* panel = _chestPanel.get()) panel->setActive(true);
    if (InventorySystem* chest = chestInventory.get()) chest->Load(chestItems);
    ShowOpenLootButton(nullptr, false);
    const GameManager* gm = GameManager::Instance.get();
    if (TutorialManager* tutorial = gm ? gm->tutorialManager.get() : nullptr)
        tutorial->ShowLootingTutorial(true);
}

// A scale of 0 makes the button vanish while its object stays active.
void InventoryHandler::scaleLootButton(float scale) {
    if (auto* button = _openLootButton.get())
        tween::scaleTo(button->transform(), scale, 0.25f).setEase(tween::Ease::OutBack);
}

void InventoryHandler::ShowOpenLootButton(LootDrop* lootDrop, bool enable) {
    // While a chest is open both showing and hiding are ignored, and the remembered crate stays as
    // it is.
    if (isChestOpen) return;
    // Disabling forgets the crate whatever lootDrop was passed.
    _currentLootDrop = enable ? lootDrop : nullptr;
    scaleLootButton(enable ? 1.0f : 0.0f);
}

// Unlike ShowOpenLootButton, this works with a chest open too and keeps _currentLootDrop.
void InventoryHandler::DisableLootOpenButton() {
    scaleLootButton(0);
}

// The crate opens when the press animation ends; a player who stepped off meanwhile opens nothing.
void InventoryHandler::OnClickOpenLootButton() {
    auto* button = _openLootButton.get();
    if (!button) return;
    // Stops a show or hide animation still running on the button, which would otherwise pull at
    // the same scale as the press animation.
    tween::killTweensOf(button->transform(), false);
    auto seq = tween::sequence();
    seq.append(tween::scaleTo(button->transform(), 0.9f, 0.05f).setEase(tween::Ease::Linear))
        .append(tween::scaleTo(button->transform(), 1.0f, 0.05f).setEase(tween::Ease::Linear))
        .onComplete([self = platform::Ref<InventoryHandler>(this)] {
            // The callback holds a Ref, not a bare pointer, and checks it in case the handler is
            // gone by the time the animation ends.
            if (!self) return;
            platform::log("Here");
            LootDrop* crate = self->_currentLootDrop.get();
            if (!crate) return;
            crate->OnClickOpenCrateButton();
            // Raised after the crate's own handler. If that handler reaches OpenChestInventory,
            // the loot button can still be hidden there, since ShowOpenLootButton returns early
            // once this flag is set.
            self->isChestOpen = true;
        });
    seq.linkTo(*this);
}

std::vector<AddInventoryItem> InventoryHandler::GetChestItems() const {
    if (lootItemTables.empty()) {
        platform::logf("InventoryHandler {}: no lootItemTables; the crate rolls nothing",
                       gameObject().path());
        return {};
    }
    const GameManager* gm = GameManager::Instance.get();
    const int levelIndex = gm ? gm->GetLevelIndex() : 0;
    // The first entry whose bound lies above the level index wins, so entries must be in ascending
    // afterLevel order. With bounds 3 and 6, index 2 takes the first table, index 3 the second,
    // and index 9 matches neither and falls through to the last entry below. An entry without a
    // table gives an empty list.
    for (const LootTable& entry : lootItemTables) {
        if (levelIndex < entry.afterLevel) {
            platform::log("Dropping some");
            return entry.table ? entry.table->GetRandomLoot(3) : std::vector<AddInventoryItem>{};
        }
    }
    platform::log("Dropping all");
    const LootItemTable* last = lootItemTables.back().table;
    return last ? last->GetRandomLoot(3) : std::vector<AddInventoryItem>{};
}

Weapon* InventoryHandler::GetWeaponSoFromName(const std::string& weaponName) const {
    return allWeaponList ? allWeaponList->GetWeaponSoFromName(weaponName) : nullptr;
}

InventoryItemSO* InventoryHandler::GetIventoryItemSoFromName(const std::string& name) const {
    return allWeaponList ? allWeaponList->GetIventoryItemSoFromName(name) : nullptr;
}

void InventoryHandler::SavePlayerInventory() {
    const InventorySystem* backpack = playerInventory.get();
    auto* store = world().service<platform::SettingsStore>();
    if (!backpack || !store || !_backpackLoaded) return;
    store->setString(PLAYER_INVENTORY_KEY, backpack->Save());
}

// Changes only the live backpack; the stored text follows at the next save.
void InventoryHandler::RemoveItemAfterUsed(int uniqueId) {
    if (InventorySystem* backpack = playerInventory.get()) backpack->RemoveItemUsingId(uniqueId);
}

// Hides the open button as well, where showPanels(false, false) would bring it back. It neither
// raises OnClosedInventory nor empties the chest.
void InventoryHandler::DisableInventory() {
    if (auto* open = _openInventoryButton.get()) open->gameObject().setActive(false);
    if (auto* close = _closeInventoryButton.get()) close->gameObject().setActive(false);
    if (auto* panel = _playerPanel.get()) panel->setActive(false);
    if (auto* panel = _chestPanel.get()) panel->setActive(false);
}

void InventoryHandler::OnGameEnd() {
    SavePlayerInventory();
    DisableInventory();
    if (GunSelector* bar = gunSelector.get()) bar->DisableAllButtons();
    DisableLootOpenButton();
}

// The weapon bar's side of the backpack's events.
void InventoryHandler::spawnWeaponButton(Weapon* weapon, const AmmoAndId& ammoAndId,
                                         bool canSetPrefs) {
    if (GunSelector* bar = gunSelector.get())
        bar->SpawnSingleWeaponButton(weapon, ammoAndId, canSetPrefs);
}

void InventoryHandler::removeWeaponButton(int uniqueId) {
    if (GunSelector* bar = gunSelector.get()) bar->RemoveButtonWithId(uniqueId, true, false, false);
}

// Passed as the callback to both Load and LoadDefault, so stored and default backpacks equip
// through the same path.
void InventoryHandler::firstTimeEquip() {
    if (GunSelector* bar = gunSelector.get()) bar->FirstTimeEquipWeapon();
}

void InventoryHandler::checkIfNoWeapon() {
    if (GunSelector* bar = gunSelector.get()) bar->CheckIfNoWeapon();
}

void InventoryHandler::SetButtonAmmo(int uniqueId, int ammo) {
    if (GunSelector* bar = gunSelector.get()) bar->SetButtonAmmo(uniqueId, ammo);
}

void InventoryHandler::CloseBin() {
    if (DeleteButton* bin = deleteButton.get()) bin->OpenBin(false);
}

void InventoryHandler::SetupDragDrop(PlacedObject& instance, InventorySystem& inventory, int width,
                                     int height) {
    // An instance without an InventoryDragDrop component is left as it is.
    if (auto* drag = instance.getComponent<InventoryDragDrop>())
        drag->Setup(inventory, width, height);
}

}  // namespace Vantorel
