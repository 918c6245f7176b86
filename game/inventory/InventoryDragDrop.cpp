/*
 * Turns pointer events on one item into calls to the drag controller found among its parents.
 * Beginning a drag fades the item, builds its cell outline and tells the controller; moves are
 * forwarded, and the end restores the item and hands over the drop. The isDragged flag ties these
 * together: the later handlers and the bin check do nothing unless a drag really began. Setup must
 * run before the first drag, as it supplies the inventory.
 */
#include "game/inventory/InventoryDragDrop.h"

#include "game/inventory/DeleteButton.h"
#include "game/inventory/InventoryDragDropSystem.h"
#include "game/inventory/InventorySystem.h"
#include "platform/core/Log.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

const platform::TypeInfo& InventoryDragDrop::type() {
    using platform::field;
    static const platform::TypeInfo info =
        platform::makeType<InventoryDragDrop, platform::Component>(
            "InventoryDragDrop", {field("deleteImage", &InventoryDragDrop::deleteImage),
                                  field("isDragged", &InventoryDragDrop::isDragged),
                                  field("width", &InventoryDragDrop::width),
                                  field("height", &InventoryDragDrop::height)});
    return info;
}

void InventoryDragDrop::awake() {
    placedObject = getComponent<PlacedObject>();
    auto* group = getComponent<platform::ui::CanvasGroup>();
    // The group is added when the item has none, so the drag handlers can use it without a test.
    _canvasGroup = group ? group : &gameObject().addComponent<platform::ui::CanvasGroup>();
}

void InventoryDragDrop::Setup(InventorySystem& inventory, int itemWidth, int itemHeight) {
    inventorySystem = &inventory;
    width = itemWidth;
    height = itemHeight;
    // Templates are drawn for any cell size: the instance takes the size of its grid's cells.
    const float cell = inventory.GetGrid().GetCellSize();
    // An item of 2 by 3 cells in a grid with cells of 50 becomes 100 by 150.
    if (auto* rect = getComponent<platform::ui::RectTransform>())
        rect->setSizeDelta({float(width) * cell, float(height) * cell});
}

InventoryDragDropSystem* InventoryDragDrop::system() const {
    // Looked up when a drag begins rather than stored at setup, so it follows the item's current
    // parent.
    return getComponentInParent<InventoryDragDropSystem>();
}

void InventoryDragDrop::onBeginDrag(const platform::ui::PointerEvent& e) {
    auto* inventory = inventorySystem.get();
    auto* placed = placedObject.get();
    auto* dragDrop = system();
    if (!inventory || !placed || !dragDrop) {
        platform::logf("InventoryDragDrop {}: not set up in an inventory under a drag controller",
                       gameObject().path());
        return;
    }
    // One item at a time: another finger on another item only turns the one being dragged.
    if (dragDrop->draggingPlacedObject) return;
    _canvasGroup->setAlpha(0.7f);
    // The item would otherwise lie under the pointer and catch the raycasts meant for what is
    // beneath it.
    _canvasGroup->setBlocksRaycasts(false);
    // Drops the references from the previous drag; this doesn't destroy the objects themselves.
    createdVisualGrid.clear();
    isDragged = true;
    _dragDropSystem = dragDrop;
    const auto* item = dynamic_cast<const InventoryItemSO*>(placed->GetPlacedObjectTypeSO());
    // The outline is built on the first child, so an item without children, or one whose type
    // isn't an InventoryItemSO, is dragged without it.
    if (item && transform().childCount() > 0)
        for (auto* cell : InventoryItemSO::CreateVisualGridOther(
                 *transform().child(0), *item, inventory->GetGrid().GetCellSize()))
            createdVisualGrid.push_back(cell);
    // Offsets are taken where the finger went down, so the item catches up with the move that
    // started the drag.
    dragDrop->StartedDragging(*inventory, *placed, e.pressPosition);
    // Must follow StartedDragging, which takes the press position; this then moves the item to
    // where the pointer is now.
    dragDrop->PointerMoved(e.position);
}

void InventoryDragDrop::onDrag(const platform::ui::PointerEvent& e) {
    if (auto* dragDrop = _dragDropSystem.get(); dragDrop && isDragged)
        dragDrop->PointerMoved(e.position);
}

void InventoryDragDrop::onEndDrag(const platform::ui::PointerEvent& e) {
    auto* dragDrop = _dragDropSystem.get();
    // A drag refused at its start leaves isDragged false, so its end can't drop an item that
    // another finger holds.
    if (!isDragged || !dragDrop) return;
    _canvasGroup->setAlpha(1);
    _canvasGroup->setBlocksRaycasts(true);
    // Cleared before the drop is handed over, so update() stops checking the bin for this item.
    isDragged = false;
    // The controller gets the final position first, so the drop is judged where the pointer ended.
    dragDrop->PointerMoved(e.position);
    // The placed object may be gone by now, in which case no drop is reported.
    if (auto* inventory = inventorySystem.get(); inventory && placedObject)
        dragDrop->StoppedDragging(*inventory, *placedObject, placedObject->nameString);
}

void InventoryDragDrop::update() {
    auto* dragDrop = _dragDropSystem.get();
    if (!isDragged || !dragDrop || !placedObject) return;
    // Checked every frame of a drag, not just on pointer moves.
    showOverBin(dragDrop->IsOverBin(*placedObject), *dragDrop);
}

// Only items with a delete picture open the bin while they hover over it.
void InventoryDragDrop::showOverBin(bool over, InventoryDragDropSystem& dragDrop) {
    auto* image = deleteImage.get();
    // The picture's active state doubles as the memory of the last result, so the bin is told only
    // when the item enters or leaves it.
    if (!image || image->activeSelf() == over) return;
    image->setActive(over);
    if (auto* bin = dragDrop.deleteButton.get()) bin->OpenBin(over);
}

}  // namespace Vantorel
