#include "game/common/VibrationsManager.h"

#include "platform/core/Log.h"

namespace Vantorel {

// A request inside the 0.1 s window is dropped, not queued: a burst of hits gives one buzz.
void VibrationsManager::VibrateIfCan(const std::function<void()>& VibrateFunction) {
    const Clock::time_point current = now();
    if (!canVibrate) return;
    // Added to lastTime, not subtracted from now: the earliest time would overflow the difference.
    if (current <= lastTime + std::chrono::milliseconds(100)) return;
    platform::log("[VIBRATION]");
    if (VibrateFunction) VibrateFunction();
    lastTime = now();
}

void VibrationsManager::VibratePreset(platform::services::HapticPreset type) {
    platform::services::Haptics::current().play(type);
}

}  // namespace Vantorel
