#pragma once
namespace Vantorel {
// Registers the backpack's and the chest's reflected types.
void registerInventoryTypes();
}  // namespace Vantorel
