#pragma once
// The game's rules for `vantorel --check`: what loads but looks like a designer's slip (a level
// without an exit or enemies, an enemy off the navmesh, an item no weapon carries, a weapon
// without a model).
namespace platform {
class ResourceCheck;
}

namespace Vantorel {
void addResourceChecks(platform::ResourceCheck& check);
}  // namespace Vantorel
