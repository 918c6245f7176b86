#include "game/inventory/InventoryTypes.h"

#include "game/inventory/InventoryHandler.h"

namespace Vantorel {

void registerInventoryTypes() { platform::TypeRegistry::add<InventoryHandler>(); }

}  // namespace Vantorel
