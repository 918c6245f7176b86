#pragma once
namespace Vantorel {
// Registers the presentation behaviours and the adaptive graphics quality.
void registerCommonTypes();
}  // namespace Vantorel
