#include "game/common/VibrationsManager.h"

#include <cmath>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Vantorel {

namespace {

// The time of the last throttled vibration belongs to the world, so every run (and every test)
// starts with a first hit that vibrates.
struct VibrationThrottle {
    std::optional<int64_t> lastMilliseconds;
};

VibrationThrottle& throttleOf(platform::World& world) {
    if (auto* t = world.service<VibrationThrottle>()) return *t;
    return world.addService(std::make_shared<VibrationThrottle>());
}

}  // namespace

// A request inside the 0.1 s window is dropped, not queued: a burst of hits gives one buzz. The
// clock is the engine's real time (unaffected by time scale and pauses) in whole milliseconds,
// so "more than 0.1 s" does not hang on the rounding of frame times.
void VibrationsManager::VibrateIfCan(const std::function<void()>& VibrateFunction) {
    if (!canVibrate) return;
    platform::World& world = platform::World::current();
    VibrationThrottle& throttle = throttleOf(world);
    const auto now = int64_t(std::llround(world.time().realtimeSinceStartup * 1000));
    if (throttle.lastMilliseconds && now <= *throttle.lastMilliseconds + 100) return;
    platform::log("[VIBRATION]");
    if (VibrateFunction) VibrateFunction();
    throttle.lastMilliseconds = now;
}

void VibrationsManager::VibratePreset(platform::services::HapticPreset type) {
    platform::services::Haptics::current().play(type);
}

}  // namespace Vantorel
