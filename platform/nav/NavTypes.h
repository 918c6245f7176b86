#pragma once

namespace platform {

// Registers the navigation components by name, for loading and automation.
void registerNavTypes();

}  // namespace platform
