#pragma once
namespace Vantorel {
// Registers the death effects' reflected types (ragdolls, the lightning flicker, damage numbers).
void registerEnemyEffectTypes();
}  // namespace Vantorel
