/*
 * Turns a time within a tween into an eased fraction. evaluateEase divides t by d and selects a
 * formula; the simpler curves work on that ratio, while the elastic, bounce and in-out exponential
 * helpers take t and d themselves. Nothing here clamps t or the result, so Back and Elastic can
 * leave 0..1 on the way. The functions keep no state.
 */
#include "platform/tween/Ease.h"

#include <cmath>

namespace platform::tween {
namespace {

constexpr float kPiF = 3.14159265f;
constexpr float kHalfPi = 1.57079637f;
constexpr float kTwoPi = 6.28318548f;

// Transcendentals go through double and come back as float, like the rest of the engine maths.
float sinF(float x) {
    return float(std::sin(double(x)));
}
float cosF(float x) {
    return float(std::cos(double(x)));
}
float pow2(float x) {
    return float(std::pow(2.0, double(x)));
}
float asinF(float x) {
    return float(std::asin(double(x)));
}

// Four parabolas that meet at height 1, where t / d is 1/2.75, 2/2.75 and 2.5/2.75. The factor
// 7.5625 is 2.75 squared, so the first arc reaches exactly 1 at 1/2.75; the later arcs dip to
// 0.75, 0.9375 and 0.984375.
float outBounce(float t, float d) {
    t /= d;
    if (t < 1 / 2.75f) return 7.5625f * t * t;
    if (t < 2 / 2.75f) {
        t -= 1.5f / 2.75f;
        return 7.5625f * t * t + 0.75f;
    }
    if (t < 2.5f / 2.75f) {
        t -= 2.25f / 2.75f;
        return 7.5625f * t * t + 0.9375f;
    }
    t -= 2.625f / 2.75f;
    return 7.5625f * t * t + 0.984375f;
}

// Runs outBounce backwards in time and flips its height, so t = 0 gives 1 - outBounce(d, d) = 0.
float inBounce(float t, float d) {
    return 1 - outBounce(d - t, d);
}

float inOutBounce(float t, float d) {
    if (t < d * 0.5f) return inBounce(t * 2, d) * 0.5f;
    return outBounce(t * 2 - d, d) * 0.5f + 0.5f;
}

// Period and phase of the elastic curves: the amplitude s is raised to 1 when smaller.
struct ElasticShape {
    float s, p, q;
};
// A period of 0 is derived from the duration: d = 2 with factor 0.3 gives 0.6. The phase q makes s
// * sin(q * 2 * pi / p) equal 1, which lets the curves join their end values. Raising s to 1 also
// keeps 1 / s within the domain of asin.
ElasticShape elasticShape(float d, float s, float p, float defaultPeriodFactor) {
    if (p == 0) p = d * defaultPeriodFactor;
    if (s < 1) return {1, p, p / 4};
    return {s, p, p / kTwoPi * asinF(1 / s)};
}

float inElastic(float t, float d, float s, float p) {
    // Both ends are returned exactly because the decaying formula still has a factor of 2^-10 at
    // the start.
    if (t == 0) return 0;
    t /= d;
    if (t == 1) return 1;
    const ElasticShape e = elasticShape(d, s, p, 0.3f);
    t -= 1;
    return -(e.s * pow2(10 * t) * sinF((t * d - e.q) * kTwoPi / e.p));
}

float outElastic(float t, float d, float s, float p) {
    if (t == 0) return 0;
    t /= d;
    if (t == 1) return 1;
    const ElasticShape e = elasticShape(d, s, p, 0.3f);
    return e.s * pow2(-10 * t) * sinF((t * d - e.q) * kTwoPi / e.p) + 1;
}

float inOutElastic(float t, float d, float s, float p) {
    if (t == 0) return 0;
    // Time now runs 0..2, and after the shift below -1..1, with the sign choosing the half. Both
    // halves give 0.5 at the middle.
    t /= d * 0.5f;
    if (t == 2) return 1;
    const ElasticShape e = elasticShape(d, s, p, 0.3f * 1.5f);
    t -= 1;
    if (t < 0) return -0.5f * (e.s * pow2(10 * t) * sinF((t * d - e.q) * kTwoPi / e.p));
    return e.s * pow2(-10 * t) * sinF((t * d - e.q) * kTwoPi / e.p) * 0.5f + 1;
}

float inOutBack(float u, float s) {
    s *= 1.525f;
    // Each half spans one unit of k, and both give 0.5 at k = 1 whatever s is.
    float k = u * 2;
    if (k < 1) return 0.5f * (k * k * ((s + 1) * k - s));
    k -= 2;
    return 0.5f * (k * k * ((s + 1) * k + s) + 2);
}

float inOutExpo(float t, float d) {
    if (t == 0) return 0;
    if (t == d) return 1;
    const float k = t / (d * 0.5f);
    if (k < 1) return 0.5f * pow2(10 * (k - 1));
    return 0.5f * (-pow2(-10 * (k - 1)) + 2);
}

}  // namespace

float evaluateEase(Ease ease, float t, float d, float s, float p) {
    // Also catches negative durations and keeps the division below from seeing 0.
    if (d <= 0) return 1;
    const float u = t / d;
    switch (ease) {
        case Ease::Linear:
        case Ease::Curve:
            return u;
        case Ease::InSine:
            return -cosF(u * kHalfPi) + 1;
        case Ease::OutSine:
            return sinF(u * kHalfPi);
        case Ease::InOutSine:
            return -0.5f * (cosF(kPiF * u) - 1);
        case Ease::InQuad:
            return u * u;
        case Ease::OutQuad:
            return -u * (u - 2);
        case Ease::InOutQuad: {
            float k = u * 2;
            if (k < 1) return 0.5f * k * k;
            k -= 1;
            return -0.5f * (k * (k - 2) - 1);
        }
        case Ease::InCubic:
            return u * u * u;
        case Ease::OutCubic: {
            const float v = u - 1;
            return v * v * v + 1;
        }
        case Ease::InOutCubic: {
            float k = u * 2;
            if (k < 1) return 0.5f * k * k * k;
            k -= 2;
            return 0.5f * (k * k * k + 2);
        }
        case Ease::InBack:
            return u * u * ((s + 1) * u - s);
        case Ease::OutBack: {
            const float v = u - 1;
            // InBack mirrored in time and value. With s = 1.70158, u = 0.5 already gives about
            // 1.088, past the target.
            return v * v * ((s + 1) * v + s) + 1;
        }
        case Ease::InOutBack:
            return inOutBack(u, s);
        case Ease::InExpo:
            return t == 0 ? 0 : pow2(10 * (u - 1));
        case Ease::OutExpo:
            // Without the test the end would stop at 1 - 2^-10, about 0.999.
            return t == d ? 1 : -pow2(-10 * u) + 1;
        case Ease::InOutExpo:
            return inOutExpo(t, d);
        case Ease::InElastic:
            return inElastic(t, d, s, p);
        case Ease::OutElastic:
            return outElastic(t, d, s, p);
        case Ease::InOutElastic:
            return inOutElastic(t, d, s, p);
        case Ease::InBounce:
            return inBounce(t, d);
        case Ease::OutBounce:
            return outBounce(t, d);
        case Ease::InOutBounce:
            return inOutBounce(t, d);
    }
    // Reached only by a value outside the enumerators, which is treated as linear.
    return u;
}

}  // namespace platform::tween
