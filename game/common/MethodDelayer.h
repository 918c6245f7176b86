#pragma once
#include <functional>

namespace Vantorel {

class MethodDelayer {
public:
    // Calls `action` on the main loop after at least `timeToDelay` seconds of real time, counted
    // in whole frames from the one of the call; 0 or less calls it at once.
    static void DelayMethodByTimeAsync(std::function<void()> action, float timeToDelay);
};

}  // namespace Vantorel
