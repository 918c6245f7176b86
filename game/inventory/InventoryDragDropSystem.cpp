#include "game/inventory/InventoryDragDropSystem.h"

#include <algorithm>

#include "game/common/UIElementExtensions.h"
#include "game/inventory/DeleteButton.h"
#include "game/inventory/InventoryDragDrop.h"
#include "game/inventory/InventorySystem.h"
#include "game/weaponbar/GunSelector.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/UiSystem.h"

namespace Vantorel {

using platform::IVec2;
using platform::Vec2;
using platform::Vec3;

const platform::TypeInfo& InventoryDragDropSystem::type() {
    using platform::field;
    static const platform::TypeInfo info =
        platform::makeType<InventoryDragDropSystem, platform::Component>(
            "InventoryDragDropSystem",
            {field("inventorySystemsList", &InventoryDragDropSystem::inventorySystemsList),
             field("chestInventory", &InventoryDragDropSystem::chestInventory),
             field("deleteArea", &InventoryDragDropSystem::deleteArea),
             field("deleteButton", &InventoryDragDropSystem::deleteButton),
             field("gunSelector", &InventoryDragDropSystem::gunSelector),
             field("dir", &InventoryDragDropSystem::dir)},
            {platform::method("TurnItem", &InventoryDragDropSystem::TurnItem)});
    return info;
}

namespace {

Vec2 cellsToUnits(IVec2 cells, float cellSize) {
    return Vec2(cells) * cellSize;
}

// Cells along x and y that the item covers in `dir`.
IVec2 footprint(const PlacedObjectTypeSO& shape, PlacedObjectTypeSO::Dir dir) {
    const bool sideways =
        dir == PlacedObjectTypeSO::Dir::Left || dir == PlacedObjectTypeSO::Dir::Right;
    return sideways ? IVec2{shape.height, shape.width} : IVec2{shape.width, shape.height};
}

// The nearest origin from which a footprint of this size stays inside the grid.
IVec2 clampIntoGrid(IVec2 cell, IVec2 size, InventorySystem& inventory) {
    auto& grid = inventory.GetGrid();
    return {std::max(0, std::min(cell.x, grid.GetWidth() - size.x)),
            std::max(0, std::min(cell.y, grid.GetHeight() - size.y))};
}

platform::ui::RectTransform* rectOf(const PlacedObject& placed) {
    return placed.getComponent<platform::ui::RectTransform>();
}

}  // namespace

// Items are anchored at the lower-left corner of the item container, whatever its pivot.
std::optional<Vec2> InventoryDragDropSystem::PointInGrid(const InventorySystem& inventory,
                                                         Vec2 screenPoint) {
    const auto* container = inventory.GetItemContainer();
    const auto* ui = platform::ui::UiSystem::current();
    if (!container || !ui) return std::nullopt;
    const auto local = ui->screenToLocal(*container, screenPoint);
    if (!local) return std::nullopt;
    return *local - container->rect().min;
}

std::optional<Vec2> InventoryDragDropSystem::pointerIn(const InventorySystem& inventory) const {
    return PointInGrid(inventory, pointer_);
}

IVec2 InventoryDragDropSystem::cellUnderPointer(const InventorySystem& inventory) const {
    const auto p = pointerIn(inventory);
    // A pointer that cannot be placed on the container's plane is under no cell of it.
    if (!p) return {-1, -1};
    return inventory.GetGridPosition({p->x, p->y, 0});
}

void InventoryDragDropSystem::StartedDragging(InventorySystem& inventorySystem,
                                              PlacedObject& placedObject, Vec2 screenPoint) {
    pointer_ = screenPoint;
    draggingIventorySystem = &inventorySystem;
    draggingPlacedObject = &placedObject;
    dir = placedObject.GetDir();
    const Vec2 p = pointerIn(inventorySystem).value_or(Vec2(0, 0));
    mouseDragGridPositionOffset = cellUnderPointer(inventorySystem) - placedObject.origin;
    const float cell = inventorySystem.GetGrid().GetCellSize();
    const auto* rect = rectOf(placedObject);
    const Vec2 position = rect ? rect->anchoredPosition() : Vec2(0, 0);
    mouseDragAnchoredPositionOffset =
        p - position +
        cellsToUnits(placedObject.GetPlacedObjectTypeSO()->GetRotationOffset(dir), cell);
    bringToFront(inventorySystem);
}

// A second finger touching down during a drag turns the item, as R does on a keyboard.
bool InventoryDragDropSystem::turnRequested() const {
    const auto* input = world().service<platform::Input>();
    if (!input) return false;
    if (input->keyDown(platform::Key::R)) return true;
    if (!draggingPlacedObject) return false;
    const auto& touches = input->touches();
    return std::any_of(touches.begin(), touches.end(), [](const platform::Touch& t) {
        return t.phase == platform::Touch::Phase::Began;
    });
}

void InventoryDragDropSystem::update() {
    if (turnRequested()) dir = PlacedObjectTypeSO::GetNextDir(dir);
    auto* placed = draggingPlacedObject.get();
    auto* source = draggingIventorySystem.get();
    if (placed && source) followPointer(*placed, *source);
}

void InventoryDragDropSystem::followPointer(PlacedObject& placed, InventorySystem& source) {
    const auto p = pointerIn(source);
    auto* rect = rectOf(placed);
    if (!p || !rect) return;
    const float cell = source.GetGrid().GetCellSize();
    const Vec2 target = *p - mouseDragAnchoredPositionOffset +
                        cellsToUnits(placed.GetPlacedObjectTypeSO()->GetRotationOffset(dir), cell);
    const float dt = world().time().deltaTime();
    const Vec2 position = rect->anchoredPosition();
    rect->setAnchoredPosition(position + (target - position) * platform::clamp01(dt * 25));
    const auto turn = platform::euler({0, 0, -float(PlacedObjectTypeSO::GetRotationAngle(dir))});
    auto& transform = placed.transform();
    transform.setLocalRotation(platform::nlerp(transform.localRotation(), turn, dt * 15));
}

bool InventoryDragDropSystem::IsOverBin(const PlacedObject& placedObject) const {
    const auto* area = deleteArea.get();
    const auto* rect = rectOf(placedObject);
    return area && rect && UIElementExtensions::Overlaps(*rect, *area);
}

void InventoryDragDropSystem::StoppedDragging(InventorySystem& from, PlacedObject& placedObject,
                                              const std::string& /*nameString*/) {
    draggingIventorySystem.reset();
    draggingPlacedObject.reset();
    restoreOrder();
    if (IsOverBin(placedObject)) {
        platform::log("Delete region");
        if (&from != chestInventory.get()) {
            if (auto* bin = deleteButton.get()) bin->OpenBin(false);
            throwAway(from, placedObject);
            return;
        }
    }
    auto* item = dynamic_cast<InventoryItemSO*>(placedObject.GetPlacedObjectTypeSO());
    if (!item) {
        platform::logf("InventoryDragDropSystem: {} is not an inventory item; left where it was",
                       placedObject.gameObject().path());
        return;
    }
    const Drop drop{item, placedObject.origin, placedObject.GetDir(), footprint(*item, dir)};
    const AmmoAndId ammoAndId = from.RemoveItemAt(drop.oldOrigin, placedObject.nameString);
    if (!dropOnGrid(drop, ammoAndId)) putBack(from, drop, ammoAndId);
}

// The weapon bar drops the item's button and takes the item out of the backpack; an item it
// does not know (no button, no bar) is thrown away all the same.
void InventoryDragDropSystem::throwAway(InventorySystem& from, PlacedObject& placedObject) {
    const int id = placedObject.uniqueId;
    if (auto* bar = gunSelector.get()) bar->RemoveButtonWithId(id, false, true, true);
    const auto left = from.placedObjectsAndIds.find(id);
    if (left != from.placedObjectsAndIds.end() && left->second.get() == &placedObject)
        from.RemoveItemUsingId(id);
}

bool InventoryDragDropSystem::dropOnGrid(const Drop& drop, const AmmoAndId& ammoAndId) {
    InventorySystem* target = nullptr;
    IVec2 cell{0, 0};
    for (const auto& entry : inventorySystemsList) {
        auto* inventory = entry.get();
        if (!inventory || !inventory->GetItemContainer()) {
            platform::log("Dragged out");
            return false;
        }
        platform::log("Not dragged out");
        cell = cellUnderPointer(*inventory) - mouseDragGridPositionOffset;
        if (inventory->IsValidGridPosition(cell)) {
            target = inventory;
            break;
        }
    }
    if (!target) {
        platform::log("end game");
        return false;
    }
    // Clamped with the footprint it is dropped with, so that a turned item reaches every column.
    const IVec2 origin = clampIntoGrid(cell, drop.footprint, *target);
    if (!target->TryPlaceItem(*drop.item, origin, dir, ammoAndId, true)) {
        platform::log("Can place here");
        return false;
    }
    remember(*target, ammoAndId.uniqueId);
    return true;
}

// Its old cells were freed by the removal, so it always fits there again.
void InventoryDragDropSystem::putBack(InventorySystem& from, const Drop& drop,
                                      const AmmoAndId& ammoAndId) {
    from.TryPlaceItem(*drop.item, drop.oldOrigin, drop.oldDir, ammoAndId, true);
    remember(from, ammoAndId.uniqueId);
}

void InventoryDragDropSystem::remember(InventorySystem& inventory, int uniqueId) {
    lastInventory_ = &inventory;
    const auto entry = inventory.placedObjectsAndIds.find(uniqueId);
    lastDropped_ = entry == inventory.placedObjectsAndIds.end() ? nullptr : entry->second.get();
}

void InventoryDragDropSystem::TurnItem() {
    // During a drag the finger that pressed the button has turned the item already.
    if (draggingPlacedObject) return;
    if (auto* placed = lastDropped_.get()) turnInPlace(*placed);
}

// The next orientation from the same origin, moved back inside the grid if it sticks out; an
// item that does not fit so stays as it was.
void InventoryDragDropSystem::turnInPlace(PlacedObject& placed) {
    auto* inventory = lastInventory_.get();
    auto* item = dynamic_cast<InventoryItemSO*>(placed.GetPlacedObjectTypeSO());
    if (!inventory || !item) return;
    const Dir next = PlacedObjectTypeSO::GetNextDir(placed.GetDir());
    const Drop drop{item, placed.origin, placed.GetDir(), footprint(*item, next)};
    const AmmoAndId ammoAndId = inventory->RemoveItemAt(drop.oldOrigin, placed.nameString);
    const IVec2 origin = clampIntoGrid(drop.oldOrigin, drop.footprint, *inventory);
    if (inventory->TryPlaceItem(*item, origin, next, ammoAndId, true))
        remember(*inventory, ammoAndId.uniqueId);
    else
        putBack(*inventory, drop, ammoAndId);
}

namespace {

bool isAncestorOrSelf(const platform::Transform* ancestor, const platform::Transform* t) {
    for (; t; t = t->parent())
        if (t == ancestor) return true;
    return false;
}

}  // namespace

// The panel of `source` among the panels of every listed inventory: the child of their nearest
// common parent that holds it.
platform::Transform* InventoryDragDropSystem::panelOf(InventorySystem& source) const {
    platform::Transform* common = source.transform().parent();
    for (const auto& entry : inventorySystemsList)
        if (const auto* inventory = entry.get())
            while (common && !isAncestorOrSelf(common, &inventory->transform()))
                common = common->parent();
    platform::Transform* panel = &source.transform();
    while (panel->parent() && panel->parent() != common) panel = panel->parent();
    return panel;
}

// The dragged item is drawn with its panel: the panel goes in front of the other inventories'
// panels while the drag lasts, so the item stays visible over them.
void InventoryDragDropSystem::bringToFront(InventorySystem& source) {
    platform::Transform* panel = panelOf(source);
    frontPanel_ = &panel->gameObject();
    frontPanelIndex_ = panel->siblingIndex();
    panel->setAsLastSibling();
}

void InventoryDragDropSystem::restoreOrder() {
    if (auto* panel = frontPanel_.get()) panel->transform().setSiblingIndex(frontPanelIndex_);
    frontPanel_.reset();
}

}  // namespace Vantorel
