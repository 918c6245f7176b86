/*
 * Adds the economy components to the type registry, so that their reflected fields and methods can
 * be found there; it has no other effect.
 */
#include "game/economy/EconomyTypes.h"

#include "game/economy/CurrencyManager.h"
#include "game/economy/Move2DObjectToUI.h"
#include "game/economy/Move3DObjectToUI.h"
#include "game/economy/UIMagnetEffect.h"

namespace Vantorel {

void registerEconomyTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<CurrencyManager>();
    TypeRegistry::add<Move3DObjectToUI>();
    TypeRegistry::add<Move2DObjectToUI>();
    TypeRegistry::add<UIMagnetEffect>();
}

}  // namespace Vantorel
