/*
 * Shows a copy of the picked shape's picture and glides it towards the place where a click would
 * put the item. The copy is rebuilt whenever the placement component found among the parents
 * reports a new selection, while position and rotation are read from it every frame. The component
 * must be found in awake, because start already draws the first picture and subscribes.
 */
#include "game/inventory/InventoryItemGhost.h"

#include "game/inventory/InventoryManualPlacement.h"
#include "game/inventory/InventorySystem.h"
#include "platform/core/World.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

using platform::ui::RectTransform;

const platform::TypeInfo& InventoryItemGhost::type() {
    static const platform::TypeInfo info =
        platform::makeType<InventoryItemGhost, platform::Component>("InventoryItemGhost");
    return info;
}

void InventoryItemGhost::awake() {
    _inventoryManualPlacement = getComponentInParent<InventoryManualPlacement>();
}

void InventoryItemGhost::start() {
    RefreshVisual();
    if (auto* placement = _inventoryManualPlacement.get())
        placement->OnSelectedChanged.subscribe(*this, &InventoryItemGhost::RefreshVisual);
}

// A fresh copy of the picked shape's picture, sized to the inventory's cells.
void InventoryItemGhost::RefreshVisual() {
    // The reference is cleared along with the old copy, so the early return below leaves no
    // picture after a deselect.
    if (auto* old = _visual.get()) world().destroy(*old);
    _visual.reset();
    auto* placement = _inventoryManualPlacement.get();
    auto* shape = placement ? placement->GetPlacedObjectTypeSO() : nullptr;
    const auto* picture = shape ? shape->visual.get() : nullptr;
    if (!picture) return;
    auto& copy = world().instantiate(*picture, &transform());
    copy.transform().setLocalPosition({0, 0, 0});
    copy.transform().setLocalRotation(platform::quatIdentity());
    auto* inventory = placement->GetInventorySystem();
    auto* rect = copy.getComponent<RectTransform>();
    // Width and height stay unturned because the rotation sits on the ghost's own transform. A 2
    // by 3 shape with cells of 50 becomes 100 by 150.
    if (inventory && rect) {
        const float cell = inventory->GetGrid().GetCellSize();
        rect->setAnchoredPosition({0, 0});
        rect->setSizeDelta({float(shape->width) * cell, float(shape->height) * cell});
    }
    _visual = &copy;
}

void InventoryItemGhost::lateUpdate() {
    auto* placement = _inventoryManualPlacement.get();
    auto* rect = getComponent<RectTransform>();
    // Nothing picked, nothing shown: the ghost stays put and costs no layout.
    if (!placement || !rect || !placement->GetPlacedObjectTypeSO()) return;
    // The share of the remaining way covered this frame: a quarter at 60 frames a second. The
    // clamp stops a frame longer than 1/15 second from overshooting the target.
    const float t = platform::clamp01(world().time().deltaTime() * 15);
    const auto position = rect->anchoredPosition();
    rect->setAnchoredPosition(position + (placement->GetCanvasSnappedPosition() - position) * t);
    auto& turn = transform();
    turn.setLocalRotation(
        platform::nlerp(turn.localRotation(), placement->GetPlacedObjectRotation(), t));
}

}  // namespace Vantorel
