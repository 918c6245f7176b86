#include "platform/tween/TweenSubsystem.h"

#include "platform/core/World.h"

namespace platform::tween {

void TweenSubsystem::afterRoutines(World& world) {
    const Time& time = world.time();
    // Real time between two tween updates; the first one has no previous, so it takes the
    // frame's real time.
    const float real = lastRealtime_ < 0 ? time.unscaledDeltaTime
                                         : float(time.realtimeSinceStartup - lastRealtime_);
    lastRealtime_ = time.realtimeSinceStartup;
    manager_.update(time.frameDeltaTime, real);
}

}  // namespace platform::tween
