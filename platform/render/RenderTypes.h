#pragma once
namespace platform::render {
// Registers the rendering components and assets for loading by name; the host calls it once.
void registerRenderTypes();
}  // namespace platform::render
