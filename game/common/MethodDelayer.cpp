#include "game/common/MethodDelayer.h"

#include <memory>

#include "platform/core/World.h"

namespace Vantorel {

namespace {
struct Delay {
    std::function<void()> action;
    float wait;
    float waited = 0;
};

// One turn of the wait: add this frame's real time, then come back next frame or call.
void turn(const std::shared_ptr<Delay>& d) {
    platform::World& world = platform::World::current();
    if (d->waited < d->wait) {
        d->waited += world.time().unscaledDeltaTime;
        world.invokeNextFrame([d] { turn(d); });
        return;
    }
    d->action();
}
}  // namespace

void MethodDelayer::DelayMethodByTimeAsync(std::function<void()> action, float timeToDelay) {
    if (timeToDelay <= 0) {
        action();
        return;
    }
    turn(std::make_shared<Delay>(Delay{std::move(action), timeToDelay}));
}

}  // namespace Vantorel
