#pragma once
// Easing curves: map the time into a tween (0..duration) to the fraction of the change applied.
// The formulas and their float / double split follow the engine notes, so values match the
// reference tables to the last printed digit.
#include <cstdint>

namespace platform::tween {

enum class Ease : uint8_t {
    Linear,
    InSine,
    OutSine,
    InOutSine,
    InQuad,
    OutQuad,
    InOutQuad,
    InCubic,
    OutCubic,
    InOutCubic,
    InBack,
    OutBack,
    InOutBack,
    InExpo,
    OutExpo,
    InOutExpo,
    InElastic,
    OutElastic,
    InOutElastic,
    InBounce,
    OutBounce,
    InOutBounce,
    Curve,  // a designer curve set with setEase(const Curve&)
};

// Shared by the Back overshoot and the Elastic amplitude, as in the notes (so OutElastic peaks
// near 1.85 unless an amplitude <= 1 is given).
inline constexpr float kDefaultOvershoot = 1.70158f;
inline constexpr float kDefaultPeriod = 0.0f;
inline constexpr Ease kDefaultEase = Ease::OutQuad;

// e(t, d, s, p): the eased fraction at time t of a tween of duration d. A duration of 0 gives 1.
// Ease::Curve is not evaluated here (it needs the keys); it falls back to Linear.
float evaluateEase(Ease ease, float time, float duration, float overshoot = kDefaultOvershoot,
                   float period = kDefaultPeriod);

}  // namespace platform::tween
