/*
 * Builds the cell outline behind an item's picture by copying the coordinator's template and then
 * copying its "Template" child once per cell. The outline is a child of the picture, so it moves
 * and turns with it. Cell size and outer size are set last, after the cells exist. When a template
 * is missing, a line is logged and the caller gets an empty list.
 */
#include "game/inventory/InventoryItemSO.h"

#include "game/inventory/InventorySystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

using platform::GameObject;

const platform::TypeInfo& InventoryItemSO::type() {
    static const platform::TypeInfo info = platform::makeType<InventoryItemSO, PlacedObjectTypeSO>(
        "InventoryItemSO",
        {platform::field("defaultBulletRange", &InventoryItemSO::defaultBulletRange)});
    return info;
}

namespace {

// The outline copy under the picture, or null with a line saying what is missing.
GameObject* copyOutline(platform::Transform& picture) {
    // The coordinator exists only while its scene does, so both the links and the template are
    // checked on each call.
    const auto* links = FindInventoryLinks(picture.world());
    const GameObject* outline = links ? links->GridVisual() : nullptr;
    if (!outline) {
        platform::log("InventoryItemSO: no gridVisual outline template to copy");
        return nullptr;
    }
    return &picture.world().instantiate(*outline, &picture);
}

void fitOutline(GameObject& outline, const InventoryItemSO& item, float cellSize) {
    // Layout and rectangle use the same cell size, so the cells fill the outline exactly: a 2 by 3
    // item at 50 gives 100 by 150.
    if (auto* layout = outline.getComponent<platform::ui::GridLayout>())
        layout->setCellSize({cellSize, cellSize});
    if (auto* rect = outline.getComponent<platform::ui::RectTransform>()) {
        rect->setSizeDelta({float(item.width) * cellSize, float(item.height) * cellSize});
        rect->setAnchoredPosition({0, 0});
    }
    auto& transform = outline.transform();
    const auto local = transform.localPosition();
    // Only z is replaced; x and y keep the values they have after the rectangle was centred on its
    // anchor.
    transform.setLocalPosition({local.x, local.y, 1});
    // First child: drawn behind the item's picture.
    transform.setAsFirstSibling();
}

}  // namespace

std::vector<GameObject*> InventoryItemSO::CreateVisualGridOther(platform::Transform& picture,
                                                                const InventoryItemSO& item,
                                                                float cellSize) {
    std::vector<GameObject*> cells;
    GameObject* outline = copyOutline(picture);
    if (!outline) return cells;
    auto* cellTemplate = outline->transform().find("Template");
    if (!cellTemplate) {
        platform::logf(
            "InventoryItemSO: the gridVisual outline of \"{}\" has no child named \"Template\"",
            item.nameString);
        return cells;
    }
    // The pattern cell is hidden so that it doesn't count as an extra one. Its copies are switched
    // on one by one below.
    cellTemplate->gameObject().setActive(false);
    // Uses the unturned width and height, so a 2 by 3 item gets six cells in either orientation.
    for (int i = 0; i < item.width; ++i)
        for (int j = 0; j < item.height; ++j) {
            auto& cell =
                picture.world().instantiate(cellTemplate->gameObject(), &outline->transform());
            cell.setActive(true);
            cells.push_back(&cell);
        }
    fitOutline(*outline, item, cellSize);
    return cells;
}

void InventoryItemSO::CreateVisualGrid(platform::Transform& picture, const InventoryItemSO& item,
                                       float cellSize) {
    CreateVisualGridOther(picture, item, cellSize);
}

}  // namespace Vantorel
