/*
 * Turns keys and clicks into a picked shape, an orientation and a placement attempt in the
 * inventory on the same object. Picking and dropping a shape raise OnSelectedChanged, which tells
 * the ghost to redraw. Turning raises nothing, since the ghost asks for position and rotation each
 * frame. Both answers use the same offset and angle as the real placement, so the preview matches
 * the result.
 */
#include "game/inventory/InventoryManualPlacement.h"

#include <array>

#include "game/inventory/InventoryDragDropSystem.h"
#include "game/inventory/InventorySystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/render/DevPanel.h"

namespace Vantorel {

using platform::Key;
using platform::Vec2;

const platform::TypeInfo& InventoryManualPlacement::type() {
    using platform::field;
    static const platform::TypeInfo info =
        platform::makeType<InventoryManualPlacement, platform::Component>(
            "InventoryManualPlacement",
            {field("_placedObjectTypeSOList", &InventoryManualPlacement::_placedObjectTypeSOList),
             field("_dir", &InventoryManualPlacement::_dir)},
            {platform::method("DeselectObjectType",
                              &InventoryManualPlacement::DeselectObjectType)});
    return info;
}

void InventoryManualPlacement::awake() {
    _inventorySystem = getComponent<InventorySystem>();
    _placedObjectTypeSO = nullptr;
}

// A world without a developer panel counts as closed.
bool InventoryManualPlacement::toolOpen(platform::World& world) {
    const auto* panel = platform::render::DevPanel::find(world);
    return panel && panel->visible();
}

void InventoryManualPlacement::update() {
    if (!toolOpen(world())) {
        // Closing the developer panel puts the tool away with its ghost.
        if (_placedObjectTypeSO) DeselectObjectType();
        return;
    }
    const auto* input = world().service<platform::Input>();
    if (!input) return;
    // The click comes before the keys, so a click in the same frame as R or a number key still
    // places the old shape in the old orientation.
    if (input->pointerDown() && _placedObjectTypeSO) placeUnderPointer();
    if (input->keyDown(Key::R)) _dir = PlacedObjectTypeSO::GetNextDir(_dir);
    if (input->keyDown(Key::Num1)) {
        platform::log("Pressed 1");
        pick(0);
    }
    if (input->keyDown(Key::Num2)) pick(1);
    if (input->keyDown(Key::Num3)) pick(2);
    if (input->keyDown(Key::Num0)) DeselectObjectType();
}

// Relies on update having found the input service and a picked shape.
void InventoryManualPlacement::placeUnderPointer() {
    auto* inventory = _inventorySystem.get();
    // The list may hold plain shapes; only those that are inventory items can be placed.
    auto* item = dynamic_cast<InventoryItemSO*>(_placedObjectTypeSO);
    const auto* input = world().service<platform::Input>();
    const auto p = inventory
                       ? InventoryDragDropSystem::PointInGrid(*inventory, input->pointerPosition())
                       : std::nullopt;
    if (!item || !p) return;
    // The point is already in the item container's plane, so z is simply 0.
    const platform::IVec2 cell = inventory->GetGridPosition({p->x, p->y, 0});
    // Every item placed so carries id 0 and ten rounds.
    if (inventory->TryPlaceItem(*item, cell, _dir, AmmoAndId(0, 10, ""), true))
        OnObjectPlaced.invoke();
    else
        platform::log("Cannot build here");
}

void InventoryManualPlacement::pick(size_t index) {
    // An index past the end keeps the current pick. The message adds one to name the key pressed:
    // index 2 is key 3.
    if (index >= _placedObjectTypeSOList.size()) {
        platform::logf("InventoryManualPlacement {}: no shape for key {}", gameObject().path(),
                       index + 1);
        return;
    }
    _placedObjectTypeSO = _placedObjectTypeSOList[index];
    RefreshSelectedObjectType();
}

// Also callable by name through the type's method table. Listeners are told even if nothing was
// picked.
void InventoryManualPlacement::DeselectObjectType() {
    _placedObjectTypeSO = nullptr;
    RefreshSelectedObjectType();
}

Vec2 InventoryManualPlacement::GetCanvasSnappedPosition() const {
    auto* inventory = _inventorySystem.get();
    const auto* input = world().service<platform::Input>();
    if (!inventory || !input) return {0, 0};
    // A pointer that can't be turned into a grid point counts as the grid's zero point.
    const Vec2 p = InventoryDragDropSystem::PointInGrid(*inventory, input->pointerPosition())
                       .value_or(Vec2(0));
    if (!_placedObjectTypeSO) return p;
    // Snaps to the corner of the pointed cell, then adds the orientation's offset, which is
    // counted in cells: an offset of (1, 0) with cells of 50 moves the result 50 to the right.
    auto& grid = inventory->GetGrid();
    int x = 0, y = 0;
    grid.GetXY({p.x, p.y, 0}, x, y);
    const auto corner = grid.GetWorldPosition(x, y);
    return Vec2(corner.x, corner.y) +
           Vec2(_placedObjectTypeSO->GetRotationOffset(_dir)) * grid.GetCellSize();
}

platform::Quat InventoryManualPlacement::GetPlacedObjectRotation() const {
    if (!_placedObjectTypeSO) return platform::quatIdentity();
    // The angle is negated just as when an item is placed: 90 becomes -90 about z.
    return platform::euler({0, 0, -float(PlacedObjectTypeSO::GetRotationAngle(_dir))});
}

}  // namespace Vantorel
