#pragma once

namespace platform {

// Registers the physics components by name, for loading and automation.
void registerPhysicsTypes();

}  // namespace platform
