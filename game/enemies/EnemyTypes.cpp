/*
 * Adds the enemy effect components to the shared type registry in one call, sparing the caller
 * their headers.
 */
#include "game/enemies/EnemyTypes.h"

#include "game/enemies/DamageText.h"
#include "game/enemies/Ragdoll.h"
#include "game/enemies/ShockEffect.h"

namespace Vantorel {

void registerEnemyEffectTypes() {
    using platform::TypeRegistry;
    TypeRegistry::add<Ragdoll>();
    TypeRegistry::add<ShockEffect>();
    TypeRegistry::add<DamageText>();
}

}  // namespace Vantorel
