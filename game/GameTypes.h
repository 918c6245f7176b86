#pragma once
namespace Vantorel {
// Registers every reflected game type, for loading scenes, prefabs and assets by name.
void registerGameTypes();
}  // namespace Vantorel
