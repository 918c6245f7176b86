#pragma once

namespace Vantorel {

// Loot tables, crates and drop points.
void registerLootTypes();

}  // namespace Vantorel
