#pragma once
// The preview of the shape picked in the manual placement tool: follows the pointer snapped to
// the cells and turned as the shape would be placed. It lies in the inventory's item container.
#include "platform/core/Component.h"

namespace Vantorel {

class InventoryManualPlacement;

class InventoryItemGhost final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void awake() override;
    void start() override;
    void lateUpdate() override;

  private:
    void RefreshVisual();

    platform::Ref<platform::GameObject> _visual;
    platform::Ref<InventoryManualPlacement> _inventoryManualPlacement;
};

}  // namespace Vantorel
