#pragma once
namespace platform::anim {
// Registers the animation module's types (clips, graphs, the controller) by name.
void registerAnimTypes();
}  // namespace platform::anim
