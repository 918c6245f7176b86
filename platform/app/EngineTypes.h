#pragma once
namespace platform {
// Registers the reflected types of every engine module, for loading by name.
void registerEngineTypes();
}  // namespace platform
