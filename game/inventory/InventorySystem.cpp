/*
 * Keeps a grid of cells that refer to placed items, plus a map from run-time id to item, and
 * changes both together when items are placed or removed. Placing checks the whole footprint
 * first, and may instead add the ammunition to a matching item already there. Loading sends every
 * usable record through that same placing path with a new id. Saving reads only the grid. awake
 * must run first, since it creates the grid and finds the container for the items.
 */
#include "game/inventory/InventorySystem.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

namespace Vantorel {

using platform::IVec2;
using platform::Vec3;

const platform::TypeInfo& InventorySystem::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<InventorySystem, platform::Component>(
        "InventorySystem",
        {field("inventoryWidth", &InventorySystem::inventoryWidth),
         field("inventoryHeight", &InventorySystem::inventoryHeight),
         field("inventoryCellSize", &InventorySystem::inventoryCellSize),
         field("lastGridPosition", &InventorySystem::lastGridPosition)},
        {method("GetGridPosition", &InventorySystem::GetGridPosition),
         method("IsValidGridPosition", &InventorySystem::IsValidGridPosition),
         method("RemoveItemAt", &InventorySystem::RemoveItemAt),
         method("RemoveItemUsingId", &InventorySystem::RemoveItemUsingId),
         method("RemoveAllItems", &InventorySystem::RemoveAllItems),
         method("SetPlacedObjectAmmoUsingID", &InventorySystem::SetPlacedObjectAmmoUsingID),
         method("Save", &InventorySystem::Save)});
    return info;
}

// Each change of a cell is reported to the grid, so an item covering six cells causes six
// notifications.
void InventorySystem::GridObject::SetPlacedObject(PlacedObject& placed) {
    placedObject = &placed;
    _grid->TriggerGridObjectChange(_x, _y);
}

void InventorySystem::GridObject::ClearPlacedObject() {
    placedObject.reset();
    _grid->TriggerGridObjectChange(_x, _y);
}

// The grid starts at zero, so its positions are local to the item container. Without a container
// the grid still works, but nothing can be placed.
void InventorySystem::awake() {
    _grid = std::make_unique<InventoryGrid>(
        inventoryWidth, inventoryHeight, inventoryCellSize, Vec3{0, 0, 0},
        [](InventoryGrid& grid, int x, int y) { return std::make_shared<GridObject>(grid, x, y); });
    auto* container = transform().find("ItemContainer");
    _itemContainer =
        container ? container->gameObject().getComponent<platform::ui::RectTransform>() : nullptr;
    if (!_itemContainer)
        platform::logf("InventorySystem {}: no child \"ItemContainer\" with a RectTransform",
                       gameObject().path());
}

IVec2 InventorySystem::GetGridPosition(Vec3 worldPosition) const {
    IVec2 cell{0, 0};
    _grid->GetXY(worldPosition, cell.x, cell.y);
    return cell;
}

// Null for an empty cell, and also where the grid has no cell object.
PlacedObject* InventorySystem::occupantAt(IVec2 cell) const {
    const auto gridObject = _grid->GetGridObject(cell.x, cell.y);
    return gridObject ? gridObject->GetPlacedObject() : nullptr;
}

namespace {

// Returns false so that a caller can log and fail in one expression.
bool placementFails() {
    platform::log("I decide");
    platform::log("Object cannot be placed");
    return false;
}

}  // namespace

// Nothing is written to the grid until every cell has passed, so a failed attempt leaves the items
// as they were. True means either placed or merged; after a merge no new instance exists.
bool InventorySystem::TryPlaceItem(InventoryItemSO& item, IVec2 origin, Dir dir,
                                   AmmoAndId ammoAndId, bool canSetPrefs) {
    const auto cells = item.GetGridPositionList(origin, dir);
    if (InventoryLinks* coordinator = links()) coordinator->CloseBin();
    const bool mayMerge = canMergeHere(ammoAndId);
    // The order matters: bounds first, then merging, then rejection, because a matching occupant
    // would otherwise count as an obstacle. The first occupied cell decides, and a cell outside
    // the grid met before it fails the attempt.
    for (const IVec2 cell : cells) {
        if (!IsValidGridPosition(cell)) return placementFails();
        PlacedObject* occupant = occupantAt(cell);
        if (mayMerge && tryMerge(occupant, ammoAndId)) return true;
        if (occupant) return placementFails();
    }
    // A footprint without cells (an orientation outside 0 to 3, a zero-sized shape) would lie
    // nowhere in the grid and never be saved.
    if (cells.empty() || !_itemContainer) return placementFails();
    return place(item, cells, origin, dir, ammoAndId, canSetPrefs) || placementFails();
}

// Merging needs the game manager's switch and a coordinator that names this inventory as the
// backpack. Names containing "Health" are left out.
bool InventorySystem::canMergeHere(const AmmoAndId& ammoAndId) const {
    const auto* gameManager = GameManager::Instance.get();
    const InventoryLinks* coordinator = links();
    return gameManager && gameManager->canWeaponBulletsMerge && coordinator &&
           coordinator->backpack() == this &&
           ammoAndId.nameString.find("Health") == std::string::npos;
}

// An equal id means the item met itself, and merging would count its ammunition twice. Otherwise
// the names must be the same: 20 rounds dropped on an occupant with 30 leave it with 50, under the
// occupant's id.
bool InventorySystem::tryMerge(PlacedObject* occupant, const AmmoAndId& ammoAndId) {
    if (!occupant || occupant->uniqueId == ammoAndId.uniqueId ||
        occupant->nameString != ammoAndId.nameString)
        return false;
    platform::log("Matched");
    // Two full magazines never wrap around into a negative count.
    const int total =
        int(std::clamp<int64_t>(int64_t(occupant->AmmoCount()) + ammoAndId.ammo,
                                std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    occupant->SetAmmoCount(total);
    // The occupant keeps its id, so its button is the one to update.
    if (InventoryLinks* coordinator = links())
        coordinator->SetButtonAmmo(occupant->uniqueId, total);
    return true;
}

// Expects cells that are inside the grid and free, and an existing item container; TryPlaceItem
// has checked both.
bool InventorySystem::place(InventoryItemSO& item, const std::vector<IVec2>& cells, IVec2 origin,
                            Dir dir, const AmmoAndId& ammoAndId, bool canSetPrefs) {
    // The offset is in whole cells and makes up for the turn about the instance's origin. With
    // cells of 50, an offset of (0, 2) adds 100 to y.
    const IVec2 offset = item.GetRotationOffset(dir);
    const Vec3 position = _grid->GetWorldPosition(origin.x, origin.y) +
                          Vec3{float(offset.x), float(offset.y), 0} * _grid->GetCellSize();
    PlacedObject* instance =
        PlacedObject::CreateCanvas(_itemContainer->transform(), position, origin, dir, item);
    if (!instance) return false;
    // Identity and ammunition are set before drag set-up and the events, so that listeners see a
    // complete item.
    instance->uniqueId = ammoAndId.uniqueId;
    instance->SetAmmoCount(ammoAndId.ammo);
    // The name comes from the item definition, not from the caller's record; later merges compare
    // against it.
    instance->nameString = item.nameString;
    instance->transform().setLocalEulerAngles(
        {0, 0, -float(PlacedObjectTypeSO::GetRotationAngle(dir))});
    if (InventoryLinks* coordinator = links())
        coordinator->SetupDragDrop(*instance, *this, item.width, item.height);
    for (const IVec2 cell : cells) _grid->GetGridObject(cell.x, cell.y)->SetPlacedObject(*instance);
    // Listeners run when the cells are filled but before the id is in the map, so a lookup by id
    // from inside them doesn't find this item yet.
    OnObjectPlaced.invoke(*this, *instance);
    OnItemAdded.invoke(ammoAndId, item.nameString, canSetPrefs);
    // An id already in the map now leads to the new instance.
    placedObjectsAndIds[ammoAndId.uniqueId] = instance;
    return true;
}

AmmoAndId InventorySystem::RemoveItemAt(IVec2 removeGridPosition, std::string /*nameString*/) {
    PlacedObject* occupant = occupantAt(removeGridPosition);
    if (!occupant) return AmmoAndId(0, 10, "");
    // The returned record is a copy, taken while the instance is still there. Listeners get it
    // before the cells are cleared.
    AmmoAndId removed(occupant->uniqueId, occupant->AmmoCount(), occupant->nameString);
    OnItemRemoved.invoke(removed);
    // The instance goes at the end of the frame, so its cell list is still readable here.
    occupant->DestroySelf();
    // Every cell of the footprint is freed, whichever one was asked for.
    for (const IVec2 cell : occupant->GetGridPositionList())
        if (const auto gridObject = _grid->GetGridObject(cell.x, cell.y))
            gridObject->ClearPlacedObject();
    placedObjectsAndIds.erase(removed.uniqueId);
    return removed;
}

// An id that is unknown, or whose instance is already gone, is logged and changes nothing.
void InventorySystem::RemoveItemUsingId(int uniqueId) {
    const auto entry = placedObjectsAndIds.find(uniqueId);
    PlacedObject* occupant = entry == placedObjectsAndIds.end() ? nullptr : entry->second.get();
    if (!occupant) {
        platform::logf("InventorySystem {}: no item with id {} to remove", gameObject().path(),
                       uniqueId);
        return;
    }
    // Remembers where the item lay, so that LoadDefault can put its replacement there.
    lastGridPosition = occupant->origin;
    RemoveItemAt(occupant->origin, occupant->nameString);
}

// Origins are collected first because RemoveItemAt erases from the map, which would break a loop
// running over it.
void InventorySystem::RemoveAllItems() {
    std::vector<IVec2> origins;
    for (const auto& [id, placed] : placedObjectsAndIds)
        if (const auto* occupant = placed.get()) origins.push_back(occupant->origin);
    for (const IVec2 origin : origins) RemoveItemAt(origin, "");
}

// Changes only the item's own count; the weapon button isn't told. An unknown id is ignored.
void InventorySystem::SetPlacedObjectAmmoUsingID(int id, int ammo) {
    const auto entry = placedObjectsAndIds.find(id);
    if (entry == placedObjectsAndIds.end()) return;
    if (auto* placed = entry->second.get()) placed->SetAmmoCount(ammo);
}

std::string InventorySystem::Save() const {
    // Each item once, ordered by the last cell of its footprint in a column-by-column scan.
    std::vector<const PlacedObject*> items;
    for (int x = 0; x < _grid->GetWidth(); ++x)
        for (int y = 0; y < _grid->GetHeight(); ++y)
            if (const PlacedObject* occupant = occupantAt({x, y})) {
                // Moving a repeated item to the end gives the order by last cell. With A on (0,0)
                // and (1,0) and B on (0,1), the scan meets A, B, A and the list ends as B, A.
                std::erase(items, occupant);
                items.push_back(occupant);
            }
    ListAddInventoryItem list;
    // Run-time ids are left out, since loading hands out new ones. The name is the key by which
    // loading finds the item again.
    for (const PlacedObject* item : items)
        list.addInventoryItemsList.push_back(
            {item->placedObjectTypeSO->nameString, item->origin, item->dir, item->AmmoCount()});
    platform::SaveContext ctx;
    return platform::writeRecordFields(ListAddInventoryItem::fields(), &list, ctx).dump();
}

void InventorySystem::Load(const std::string& loadString,
                           const OnCompleteCallback& onCompleteCallback) {
    ListAddInventoryItem list;
    // Parsing is told not to throw, so bad text comes back as a discarded value.
    const auto json = platform::Json::parse(loadString, nullptr, false);
    if (json.is_discarded()) {
        platform::logf(
            "InventorySystem {}: the save text does not parse as JSON; loaded as empty: {:.80}",
            gameObject().path(), loadString);
    } else {
        platform::LoadContext ctx("InventorySystem " + gameObject().path() + " save text");
        platform::readRecordFields(ListAddInventoryItem::fields(), &list, json, ctx);
    }
    // Unreadable text arrives here as an empty list, so the callback still runs.
    Load(list, onCompleteCallback);
}

// Adds to what already lies in the grid; nothing is removed first. The callback runs once at the
// end, even if records were skipped.
void InventorySystem::Load(const ListAddInventoryItem& list,
                           const OnCompleteCallback& onCompleteCallback) {
    loadRecords(list, nullptr);
    if (onCompleteCallback) onCompleteCallback();
}

void InventorySystem::LoadDefault(const ListAddInventoryItem& list,
                                  const OnCompleteCallback& onCompleteCallback) {
    // A copy, so a listener that changes lastGridPosition while loading doesn't move the remaining
    // records.
    const IVec2 origin = lastGridPosition;
    loadRecords(list, &origin);
    if (onCompleteCallback) onCompleteCallback();
}

// A null commonOrigin means that each record uses its own saved position.
void InventorySystem::loadRecords(const ListAddInventoryItem& list, const IVec2* commonOrigin) {
    const auto& records = list.addInventoryItemsList;
    for (size_t i = 0; i < records.size(); ++i)
        loadRecord(records[i], i, commonOrigin ? *commonOrigin : records[i].gridPosition);
}

void InventorySystem::loadRecord(const AddInventoryItem& record, size_t index, IVec2 origin) {
    // Drawn before the checks, so a skipped record uses up an id too. The first id is 1.
    const int id = ++tempIdCounter;
    // Looked up again for each record. Without a coordinator no name is found and every record is
    // skipped.
    const InventoryLinks* coordinator = links();
    InventoryItemSO* item =
        coordinator ? coordinator->GetIventoryItemSoFromName(record.iventoryItemSOName) : nullptr;
    if (!item) {
        platform::logf("InventorySystem {}: record {}: no item named \"{}\"; skipped",
                       gameObject().path(), index, record.iventoryItemSOName);
        return;
    }
    // The number comes from loaded data and may be no valid orientation, so it is checked before
    // being used as one.
    const int dirValue = static_cast<int>(record.dir);
    if (dirValue < 0 || dirValue > 3) {
        platform::logf("InventorySystem {}: record {} (\"{}\"): dir {} is not 0 to 3; skipped",
                       gameObject().path(), index, record.iventoryItemSOName, dirValue);
        return;
    }
    // Negative amounts only come from a damaged save: treat them as "none given".
    if (record.Ammo < 0)
        platform::logf(
            "InventorySystem {}: record {} (\"{}\"): Ammo {} is negative; a fresh amount is drawn",
            gameObject().path(), index, record.iventoryItemSOName, record.Ammo);
    // The upper bound is exclusive: a range of 5 to 11 draws 5 to 10. Zero and negative amounts
    // both draw.
    const int ammo = record.Ammo > 0 ? record.Ammo
                                     : platform::Random::range(item->defaultBulletRange.x,
                                                               item->defaultBulletRange.y);
    // The result isn't used: a record that doesn't fit is dropped and the next one is tried. The
    // final false reaches OnItemAdded listeners, which can tell loading from a placement that
    // passes true.
    TryPlaceItem(*item, origin, record.dir, AmmoAndId(id, ammo, record.iventoryItemSOName), false);
}

}  // namespace Vantorel
