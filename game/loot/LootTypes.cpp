/*
 * Adds the loot table asset and the two loot components to the platform's TypeRegistry in a single
 * call.
 */
#include "game/loot/LootTypes.h"

#include "game/loot/LootDrop.h"
#include "game/loot/LootDropPoint.h"
#include "game/loot/LootItemTable.h"

namespace Vantorel {

void registerLootTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<LootItemTable>();
    TypeRegistry::add<LootDrop>();
    TypeRegistry::add<LootDropPoint>();
}

}  // namespace Vantorel
