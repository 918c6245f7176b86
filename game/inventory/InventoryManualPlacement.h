#pragma once
// A developer's tool for building and testing an inventory panel: while the developer panel (F1)
// is open, keys 1 to 3 pick a shape, 0 drops it, R turns it and a click places it in the
// inventory on the same object. Players never meet it: with the panel closed it does nothing.
#include <vector>

#include "game/inventory/grid/PlacedObjectTypeSO.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"

namespace Vantorel {

class InventorySystem;

class InventoryManualPlacement final : public platform::Component {
  public:
    PLATFORM_TYPE()

    using Dir = PlacedObjectTypeSO::Dir;

    platform::Event<> OnSelectedChanged;
    platform::Event<> OnObjectPlaced;

    void awake() override;
    void update() override;

    PlacedObjectTypeSO* GetPlacedObjectTypeSO() const { return _placedObjectTypeSO; }
    void DeselectObjectType();
    void RefreshSelectedObjectType() { OnSelectedChanged.invoke(); }
    // Where an item placed at the cell under the pointer would lie; the pointer itself when no
    // shape is picked.
    platform::Vec2 GetCanvasSnappedPosition() const;
    platform::Quat GetPlacedObjectRotation() const;
    InventorySystem* GetInventorySystem() const { return _inventorySystem.get(); }

  private:
    static bool toolOpen(platform::World& world);
    void placeUnderPointer();
    void pick(size_t index);

    std::vector<PlacedObjectTypeSO*> _placedObjectTypeSOList;
    PlacedObjectTypeSO* _placedObjectTypeSO = nullptr;
    Dir _dir = Dir::Down;
    // The grid's plane is its item container's, where the pointer is turned into cells.
    platform::Ref<InventorySystem> _inventorySystem;
};

}  // namespace Vantorel
