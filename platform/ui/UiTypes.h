#pragma once
// Registers the interface toolkit's component and asset types for loading by name.
namespace platform::ui {

void registerUiTypes();

}  // namespace platform::ui
