#pragma once
// An item that lies in an inventory: a shape with the ammunition range given to items that come
// without ammunition, and the cell outline shown under it while it is dragged.
#include <vector>

#include "game/inventory/grid/PlacedObjectTypeSO.h"

namespace Vantorel {

class InventoryItemSO final : public PlacedObjectTypeSO {
  public:
    PLATFORM_TYPE()

    // From x (inclusive) to y (exclusive).
    platform::IVec2 defaultBulletRange{0, 0};

    // One outline cell per unturned cell, behind `picture`; the outline turns with the picture.
    static std::vector<platform::GameObject*> CreateVisualGridOther(
        platform::Transform& picture, const InventoryItemSO& inventoryItemSO, float cellSize);
    static void CreateVisualGrid(platform::Transform& picture,
                                 const InventoryItemSO& inventoryItemSO, float cellSize);
};

}  // namespace Vantorel
