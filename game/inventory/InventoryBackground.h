#pragma once
// The empty cells behind an inventory's items: one copy of the child "Template" per cell, laid
// out by a grid layout. It sits before the inventory's item container, under the same parent,
// and takes the container's place and the grid's size.
#include "platform/core/Component.h"

namespace Vantorel {

class InventorySystem;

class InventoryBackground final : public platform::Component {
  public:
    PLATFORM_TYPE()

    platform::Ref<InventorySystem> inventorySystem;

    // The inventory builds its grid when it is created, before this runs.
    void start() override;
};

}  // namespace Vantorel
