#pragma once
namespace Vantorel {
// Registers the coin balance's and the coin effects' reflected types.
void registerEconomyTypes();
}  // namespace Vantorel
