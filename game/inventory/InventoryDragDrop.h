#pragma once
// On every item instance in a grid: takes the pointer's drag notifications and hands them to the
// drag-and-drop controller of the overlay that holds the item, shows the cell outline under the
// item while it is dragged, and opens the bin while a backpack item lies over it.
#include <vector>

#include "platform/core/Component.h"
#include "platform/ui/PointerEvents.h"

class PlacedObject;

namespace platform::ui {
class CanvasGroup;
}

namespace Vantorel {

class InventoryDragDropSystem;
class InventorySystem;

class InventoryDragDrop final : public platform::Component,
                                public platform::ui::BeginDragListener,
                                public platform::ui::DragListener,
                                public platform::ui::EndDragListener,
                                public platform::ui::PointerDownListener,
                                public platform::ui::PointerClickListener {
  public:
    PLATFORM_TYPE()

    platform::Ref<InventorySystem> inventorySystem;
    platform::Ref<PlacedObject> placedObject;
    // Shown on the item while it lies over the bin; optional.
    platform::Ref<platform::GameObject> deleteImage;
    bool isDragged = false;
    int width = 0;
    int height = 0;
    std::vector<platform::Ref<platform::GameObject>> createdVisualGrid;

    void Setup(InventorySystem& inventory, int itemWidth, int itemHeight);

    void awake() override;
    void update() override;
    void onBeginDrag(const platform::ui::PointerEvent& e) override;
    void onDrag(const platform::ui::PointerEvent& e) override;
    void onEndDrag(const platform::ui::PointerEvent& e) override;
    void onPointerDown(const platform::ui::PointerEvent&) override {}
    void onPointerClick(const platform::ui::PointerEvent&) override {}

  private:
    InventoryDragDropSystem* system() const;
    void showOverBin(bool over, InventoryDragDropSystem& dragDrop);

    platform::Ref<platform::ui::CanvasGroup> _canvasGroup;
    // The controller this drag began with: the drag's end goes to the same one.
    platform::Ref<InventoryDragDropSystem> _dragDropSystem;
};

}  // namespace Vantorel
