#pragma once
// One grid inventory in an interface panel (the backpack or the loot chest): which item covers
// which cell, placing by shape and orientation, merging ammunition of a weapon dropped onto the
// same weapon in the backpack, removal, run-time identities, and the JSON save text.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/inventory/InventoryItemSO.h"
#include "game/inventory/InventoryLinks.h"
#include "game/inventory/InventoryRecords.h"
#include "game/inventory/grid/Grid.h"
#include "game/inventory/grid/PlacedObject.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

class InventorySystem final : public platform::Component {
  public:
    PLATFORM_TYPE()

    using Dir = PlacedObjectTypeSO::Dir;

    // One per cell; every cell of an item's footprint refers to the same instance.
    class GridObject {
      public:
        GridObject(Grid<std::shared_ptr<GridObject>>& grid, int x, int y)
            : _grid(&grid), _x(x), _y(y) {}
        void SetPlacedObject(PlacedObject& placed);
        void ClearPlacedObject();
        PlacedObject* GetPlacedObject() const { return placedObject.get(); }
        bool CanPlaceObject() const { return !HasPlacedObject(); }
        bool HasPlacedObject() const { return placedObject.get() != nullptr; }

      private:
        Grid<std::shared_ptr<GridObject>>* _grid;
        int _x;
        int _y;
        platform::Ref<PlacedObject> placedObject;
    };
    using InventoryGrid = Grid<std::shared_ptr<GridObject>>;
    using OnCompleteCallback = std::function<void()>;

    // One counter for all inventories: ids grow across levels and reloads, never saved.
    inline static int tempIdCounter = 0;

    platform::Event<InventorySystem&, PlacedObject&> OnObjectPlaced;
    platform::Event<AmmoAndId, std::string, bool> OnItemAdded;
    platform::Event<AmmoAndId> OnItemRemoved;

    int inventoryWidth = 10;
    int inventoryHeight = 10;
    float inventoryCellSize = 50;
    std::map<int, platform::Ref<PlacedObject>> placedObjectsAndIds;
    platform::IVec2 lastGridPosition{0, 0};

    void awake() override;

    InventoryGrid& GetGrid() { return *_grid; }
    platform::ui::RectTransform* GetItemContainer() const { return _itemContainer.get(); }
    platform::IVec2 GetGridPosition(platform::Vec3 worldPosition) const;
    bool IsValidGridPosition(platform::IVec2 gridPosition) const {
        return _grid->IsValidGridPosition(gridPosition);
    }

    bool TryPlaceItem(InventoryItemSO& inventoryItemSO, platform::IVec2 placedObjectOrigin, Dir dir,
                      AmmoAndId ammoAndId, bool canSetPrefs);
    // Any cell of an item's footprint removes the whole item; the name is not needed.
    AmmoAndId RemoveItemAt(platform::IVec2 removeGridPosition, std::string nameString);
    void RemoveItemUsingId(int uniqueId);
    void RemoveAllItems();
    void SetPlacedObjectAmmoUsingID(int id, int ammo);

    std::string Save() const;
    // An unreadable text loads as an empty inventory, with a line naming `where`.
    void Load(const std::string& loadString, const OnCompleteCallback& onCompleteCallback = {});
    void Load(const ListAddInventoryItem& listAddInventoryItem,
              const OnCompleteCallback& onCompleteCallback = {});
    // Every record goes to lastGridPosition; records after the first fail unless they merge.
    void LoadDefault(const ListAddInventoryItem& listAddInventoryItem,
                     const OnCompleteCallback& onCompleteCallback = {});

  private:
    PlacedObject* occupantAt(platform::IVec2 cell) const;
    InventoryLinks* links() const { return FindInventoryLinks(world()); }
    bool tryMerge(PlacedObject* occupant, const AmmoAndId& ammoAndId);
    bool canMergeHere(const AmmoAndId& ammoAndId) const;
    // False when the item's template could not be copied.
    bool place(InventoryItemSO& item, const std::vector<platform::IVec2>& cells,
               platform::IVec2 origin, Dir dir, const AmmoAndId& ammoAndId, bool canSetPrefs);
    void loadRecords(const ListAddInventoryItem& list, const platform::IVec2* commonOrigin);
    void loadRecord(const AddInventoryItem& record, size_t index, platform::IVec2 origin);

    std::unique_ptr<InventoryGrid> _grid;
    platform::Ref<platform::ui::RectTransform> _itemContainer;
};

}  // namespace Vantorel
