#include "game/economy/EconomyTypes.h"

#include "game/economy/CurrencyManager.h"

namespace Vantorel {

void registerEconomyTypes() { platform::TypeRegistry::add<CurrencyManager>(); }

}  // namespace Vantorel
