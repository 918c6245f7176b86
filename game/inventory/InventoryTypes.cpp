/*
 * Adds the inventory's assets, components and grid pieces to the platform's TypeRegistry in one
 * call, one line for each type.
 */
#include "game/inventory/InventoryTypes.h"

#include "game/inventory/DeleteButton.h"
#include "game/inventory/InventoryBackground.h"
#include "game/inventory/InventoryDragDrop.h"
#include "game/inventory/InventoryDragDropSystem.h"
#include "game/inventory/InventoryHandler.h"
#include "game/inventory/InventoryItemGhost.h"
#include "game/inventory/InventoryItemSO.h"
#include "game/inventory/InventoryManualPlacement.h"
#include "game/inventory/InventorySystem.h"
#include "game/inventory/grid/PlacedObject.h"

namespace Vantorel {

void registerInventoryTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<InventoryHandler>();
    // PlacedObjectTypeSO and PlacedObject are declared outside Vantorel; their plain names still
    // resolve here because lookup goes on to the global namespace. PlacedObjectTypeSO's header
    // arrives through PlacedObject.h.
    TypeRegistry::add<PlacedObjectTypeSO>();
    TypeRegistry::add<InventoryItemSO>();
    TypeRegistry::add<PlacedObject>();
    TypeRegistry::add<InventorySystem>();
    TypeRegistry::add<InventoryDragDrop>();
    TypeRegistry::add<InventoryDragDropSystem>();
    TypeRegistry::add<DeleteButton>();
    TypeRegistry::add<InventoryBackground>();
    TypeRegistry::add<InventoryManualPlacement>();
    TypeRegistry::add<InventoryItemGhost>();
}

}  // namespace Vantorel
