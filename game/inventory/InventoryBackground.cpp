/*
 * Fills the background with one cell per grid square and lines it up with the item container. On
 * start it reads the grid's dimensions and cell size from the inventory, copies the template
 * child, sizes the layout's cells and then places its own rectangle. The inventory's grid must
 * exist by then.
 */
#include "game/inventory/InventoryBackground.h"

#include "game/inventory/InventorySystem.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/ui/GridLayout.h"

namespace Vantorel {

using platform::ui::RectTransform;

const platform::TypeInfo& InventoryBackground::type() {
    static const platform::TypeInfo info =
        platform::makeType<InventoryBackground, platform::Component>(
            "InventoryBackground",
            {platform::field("inventorySystem", &InventoryBackground::inventorySystem)});
    return info;
}

namespace {

// Over the item container: the same anchors, pivot and position.
void coverContainer(RectTransform& background, const RectTransform& container,
                    platform::Vec2 size) {
    // Anchors come before the sizes, because the sizing calls below work from the current anchors.
    background.setAnchorMin(container.anchorMin());
    background.setAnchorMax(container.anchorMax());
    background.setPivot(container.pivot());
    background.setSizeWithCurrentAnchors(0, size.x);
    background.setSizeWithCurrentAnchors(1, size.y);
    background.setAnchoredPosition(container.anchoredPosition());
}

}  // namespace

void InventoryBackground::start() {
    auto* inventory = inventorySystem.get();
    auto* cellTemplate = transform().find("Template");
    if (!inventory || !cellTemplate) {
        platform::logf("InventoryBackground {}: needs its inventorySystem and a child \"Template\"",
                       gameObject().path());
        return;
    }
    // The template stays hidden and isn't one of the cells; each copy is switched on separately.
    cellTemplate->gameObject().setActive(false);
    auto& grid = inventory->GetGrid();
    for (int i = 0; i < grid.GetWidth() * grid.GetHeight(); ++i)
        world().instantiate(cellTemplate->gameObject(), &transform()).setActive(true);
    // A 10 by 4 grid with cells of 50 gets 40 copies and a background of 500 by 200.
    const float cell = grid.GetCellSize();
    if (auto* layout = getComponent<platform::ui::GridLayout>()) layout->setCellSize({cell, cell});
    const platform::Vec2 size{float(grid.GetWidth()) * cell, float(grid.GetHeight()) * cell};
    auto* rect = getComponent<RectTransform>();
    const auto* container = inventory->GetItemContainer();
    // Without a rectangle or a container the cells still exist, but the background keeps its own
    // place and size.
    if (rect && container) coverContainer(*rect, *container, size);
}

}  // namespace Vantorel
