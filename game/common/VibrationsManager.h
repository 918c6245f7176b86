#pragma once
// The game's haptic moments mapped to presets. Taking damage can fire many times a second, so
// that path goes through a throttle on the wall clock (unaffected by time scale and pauses).
#include <chrono>
#include <functional>

#include "platform/services/Haptics.h"

namespace Vantorel {

class VibrationsManager {
  public:
    using Clock = std::chrono::system_clock;

    inline static bool canVibrate = true;
    inline static Clock::time_point lastTime = Clock::time_point::min();
    // Where the throttle reads the time; tests replace it to step the clock.
    inline static std::function<Clock::time_point()> now = [] { return Clock::now(); };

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
