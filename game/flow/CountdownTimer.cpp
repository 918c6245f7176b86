#include "game/flow/CountdownTimer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

#include <fmt/format.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& CountdownTimer::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<CountdownTimer, platform::Component>(
        "CountdownTimer",
        {field("timeToSet", &CountdownTimer::timeToSet),
         field("timeLeft", &CountdownTimer::timeLeft), field("timerOn", &CountdownTimer::timerOn),
         field("_timerText", &CountdownTimer::_timerText)},
        {platform::method("UpdateTimer", &CountdownTimer::UpdateTimer)});
    return info;
}

void CountdownTimer::start() {
    timerOn = true;
    timeLeft = timeToSet * secondsInOneMinute;
}

// The window test runs in every frame that lands in it, so listeners may hear it more than once.
void CountdownTimer::update() {
    if (!timerOn) return;
    if (timeLeft > 0) {
        timeLeft -= world().time().deltaTime();
        UpdateTimer(timeLeft);
        if (timeLeft > 0.9f && timeLeft < 1.0f) OnOneMinuteRemaining.invoke();
    } else {
        platform::log("Time is up");
        timeLeft = 0;
        timerOn = false;
    }
}

// Shown raised to the next whole second, so the last second reads 00 : 01 rather than 00 : 00.
void CountdownTimer::UpdateTimer(float currentTime) {
    const float t = currentTime + 1;
    const int minutes = int(std::floor(t / secondsInOneMinute));
    const int seconds = int(std::floor(std::fmod(t, secondsInOneMinute)));
    auto* text = _timerText.get();
    if (!text) return;
    // Formatted on the stack: the text changes once a second, and is set only then.
    std::array<char, 64> buf{};
    const auto r = fmt::format_to_n(buf.data(), buf.size(), "EXTRACTION TIME\n {:02} : {:02}",
                                    minutes, seconds);
    const std::string_view shown(buf.data(), std::min(r.size, buf.size()));
    if (!text->showsText(shown)) text->setText(shown);
}

}  // namespace Vantorel
