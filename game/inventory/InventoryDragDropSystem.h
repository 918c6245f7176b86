#pragma once
// The one controller of dragging items: it follows the pointer with the dragged item, turns it
// (R, a tap of a second finger, or the turn button), and when the drag ends decides where the
// item goes: a cell of the grid under the pointer, the bin, or back where it came from. The item
// stays in its inventory during the drag; only the drop takes it out and places it again.
#include <optional>
#include <string>
#include <vector>

#include "game/inventory/grid/PlacedObject.h"
#include "platform/core/Component.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

class DeleteButton;
class GunSelector;
class InventoryItemSO;
class InventorySystem;
struct AmmoAndId;

class InventoryDragDropSystem final : public platform::Component {
  public:
    PLATFORM_TYPE()

    using Dir = PlacedObjectTypeSO::Dir;

    // Where a drop may land, tried in this order.
    std::vector<platform::Ref<InventorySystem>> inventorySystemsList;
    // Its items are never thrown away: over the bin they drop like anywhere else.
    platform::Ref<InventorySystem> chestInventory;
    platform::Ref<platform::ui::RectTransform> deleteArea;
    platform::Ref<DeleteButton> deleteButton;
    platform::Ref<GunSelector> gunSelector;

    platform::Ref<InventorySystem> draggingIventorySystem;
    platform::Ref<PlacedObject> draggingPlacedObject;
    platform::IVec2 mouseDragGridPositionOffset{0, 0};
    platform::Vec2 mouseDragAnchoredPositionOffset{0, 0};
    Dir dir = Dir::Down;

    // `screenPoint` is where the pointer that drags the item is, in pixels from the top-left.
    void StartedDragging(InventorySystem& inventorySystem, PlacedObject& placedObject,
                         platform::Vec2 screenPoint);
    void PointerMoved(platform::Vec2 screenPoint) { pointer_ = screenPoint; }
    void StoppedDragging(InventorySystem& fromInventorySystem, PlacedObject& placedObject,
                         const std::string& nameString);
    // The turn button: turns the dragged item, or else the item the player dropped last, in place.
    void TurnItem();
    bool IsOverBin(const PlacedObject& placedObject) const;
    // A screen point in an inventory's grid plane (from its item container's lower-left corner).
    static std::optional<platform::Vec2> PointInGrid(const InventorySystem& inventory,
                                                     platform::Vec2 screenPoint);

    void update() override;

  private:
    struct Drop {
        InventoryItemSO* item;
        platform::IVec2 oldOrigin;
        Dir oldDir;
        platform::IVec2 footprint;  // cells along x and y in the orientation it is dropped with
    };
    std::optional<platform::Vec2> pointerIn(const InventorySystem& inventory) const;
    platform::IVec2 cellUnderPointer(const InventorySystem& inventory) const;
    bool turnRequested() const;
    void followPointer(PlacedObject& placed, InventorySystem& source);
    void throwAway(InventorySystem& from, PlacedObject& placedObject);
    // True when the item was placed in a listed inventory; false when it has to go back.
    bool dropOnGrid(const Drop& drop, const AmmoAndId& ammoAndId);
    void putBack(InventorySystem& from, const Drop& drop, const AmmoAndId& ammoAndId);
    void remember(InventorySystem& inventory, int uniqueId);
    void turnInPlace(PlacedObject& placed);
    platform::Transform* panelOf(InventorySystem& source) const;
    void bringToFront(InventorySystem& source);
    void restoreOrder();

    platform::Vec2 pointer_{0, 0};
    platform::Ref<InventorySystem> lastInventory_;
    platform::Ref<PlacedObject> lastDropped_;
    platform::Ref<platform::GameObject> frontPanel_;
    int frontPanelIndex_ = 0;
};

}  // namespace Vantorel
