#pragma once
// The game's haptic moments mapped to presets. Taking damage can fire many times a second, so
// that path goes through a throttle on the engine's real time (unaffected by time scale and
// pauses).
#include <functional>

#include "platform/services/Haptics.h"

namespace Vantorel {

class VibrationsManager {
  public:
    inline static bool canVibrate = true;

    static void Healing() { VibratePreset(platform::services::HapticPreset::Success); }
    static void OnPlayerDead() { VibratePreset(platform::services::HapticPreset::HeavyImpact); }
    static void PlayerTakingDamage() {
        VibratePreset(platform::services::HapticPreset::MediumImpact);
    }
    static void Reloading() { VibratePreset(platform::services::HapticPreset::LightImpact); }

    static void VibrateIfCan(const std::function<void()>& VibrateFunction);
    static void VibratePreset(platform::services::HapticPreset type);
};

}  // namespace Vantorel
