/*
 * Checks evaluateEase against known numbers. Two tables feed one parameterized test, which samples
 * an ease at four fractions of a duration of 1. The plain tests cover what four samples can miss:
 * the two ends, the peak of OutBack, the jump in InExpo, a zero duration and the separate arcs of
 * OutBounce.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/tween/Ease.h"

namespace {

using platform::tween::Ease;
using platform::tween::evaluateEase;

struct EaseRow {
    Ease ease;
    // Passed on as the last argument. For OutElastic it acts as the amplitude: its two rows differ
    // only here and expect 1.846140 and 1.25 at u = 0.1.
    float overshoot;
    float at[4];  // at u = 0.1, 0.25, 0.5, 0.75
};

// Must stay in step with the columns of EaseRow::at.
constexpr float kU[4] = {0.1f, 0.25f, 0.5f, 0.75f};

class EaseTable : public testing::TestWithParam<EaseRow> {};

// The easing grid of the engine notes, both elastic amplitudes included.
TEST_P(EaseTable, MatchesTheReferenceValues) {
    const EaseRow& row = GetParam();
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(evaluateEase(row.ease, kU[i], 1, row.overshoot), row.at[i], 1e-6)
            << "u = " << kU[i];
}

constexpr float s = 1.70158f;
// InBack at 0.5, for example, is 0.25 * (2.70158 * 0.5 - 1.70158) = -0.087698.
INSTANTIATE_TEST_SUITE_P(
    Notes, EaseTable,
    testing::Values(EaseRow{Ease::InSine, s, {0.012312f, 0.076120f, 0.292893f, 0.617317f}},
                    EaseRow{Ease::OutSine, s, {0.156434f, 0.382683f, 0.707107f, 0.923880f}},
                    EaseRow{Ease::InOutSine, s, {0.024472f, 0.146447f, 0.5f, 0.853553f}},
                    EaseRow{Ease::OutQuad, s, {0.19f, 0.4375f, 0.75f, 0.9375f}},
                    EaseRow{Ease::InOutQuad, s, {0.02f, 0.125f, 0.5f, 0.875f}},
                    EaseRow{Ease::InBack, s, {-0.014314f, -0.064137f, -0.087698f, 0.182590f}},
                    EaseRow{Ease::OutBack, s, {0.408828f, 0.817410f, 1.087698f, 1.064137f}},
                    EaseRow{Ease::InOutBack, s, {-0.037519f, -0.099682f, 0.5f, 1.099682f}},
                    EaseRow{Ease::InExpo, s, {0.001953f, 0.005524f, 0.03125f, 0.176777f}},
                    EaseRow{Ease::OutExpo, s, {0.5f, 0.823223f, 0.96875f, 0.994476f}},
                    EaseRow{Ease::InOutExpo, s, {0.001953f, 0.015625f, 0.5f, 0.984375f}},
                    EaseRow{Ease::OutElastic, s, {1.846140f, 0.700844f, 0.978366f, 1.005524f}},
                    EaseRow{Ease::OutElastic, 1.0f, {1.25f, 0.911612f, 1.015625f, 1.005524f}}));

// The remaining curves at points worked out by hand from their definitions.
INSTANTIATE_TEST_SUITE_P(
    HandWorked, EaseTable,
    testing::Values(EaseRow{Ease::Linear, s, {0.1f, 0.25f, 0.5f, 0.75f}},
                    EaseRow{Ease::InQuad, s, {0.01f, 0.0625f, 0.25f, 0.5625f}},
                    EaseRow{Ease::InCubic, s, {0.001f, 0.015625f, 0.125f, 0.421875f}},
                    EaseRow{Ease::OutCubic, s, {0.271f, 0.578125f, 0.875f, 0.984375f}},
                    EaseRow{Ease::InOutCubic, s, {0.004f, 0.0625f, 0.5f, 0.9375f}},
                    EaseRow{Ease::OutBounce, s, {0.075625f, 0.47265625f, 0.765625f, 0.97265625f}},
                    EaseRow{Ease::InBounce, s, {0.011875f, 0.02734375f, 0.234375f, 0.52734375f}},
                    EaseRow{Ease::InOutBounce, s, {0.03f, 0.1171875f, 0.5f, 0.8828125f}}));

TEST(Ease, EveryCurveRunsFromZeroToOne) {
    // The loop relies on enum order: a new ease is covered only if it is declared between Linear
    // and Curve.
    for (int e = int(Ease::Linear); e < int(Ease::Curve); ++e) {
        EXPECT_NEAR(evaluateEase(Ease(e), 0, 2), 0, 1e-6) << "ease " << e;
        EXPECT_NEAR(evaluateEase(Ease(e), 2, 2), 1, 1e-6) << "ease " << e;
    }
}

TEST(Ease, OutBackPeaksJustAboveOnePointOne) {
    float peak = 0;
    // The peak lies near u = 0.58 and is flat there, so steps of 1/10000 come well within the
    // tolerance.
    for (int i = 0; i <= 10000; ++i)
        peak = std::max(peak, evaluateEase(Ease::OutBack, float(i) / 10000.0f, 1));
    EXPECT_NEAR(peak, 1.100004f, 2e-6);
}

TEST(Ease, ExpoJumpsAwayFromZeroJustAfterTheStart) {
    // Zero has to be a special case, because the formula 2^(10(u - 1)) gives 1/1024, about
    // 0.000977, at the start.
    EXPECT_EQ(evaluateEase(Ease::InExpo, 0, 1), 0);
    EXPECT_NEAR(evaluateEase(Ease::InExpo, 1e-6f, 1), 0.000977f, 1e-6);
}

TEST(Ease, ZeroDurationGivesTheEnd) {
    // Time over duration would be 0/0 here, so the end value must come from a separate check.
    EXPECT_EQ(evaluateEase(Ease::InBack, 0, 0), 1);
    EXPECT_EQ(evaluateEase(Ease::Linear, 0, 0), 1);
}

}  // namespace

// Each of the four arcs, just inside its ends: a wrong arc boundary lifts the curve above 1.
TEST(Ease, OutBounceStaysInsideEachOfItsArcs) {
    struct Arc {
        float from, to;  // the arc's span of u
        float floor;     // its lowest value (at its ends it touches 1)
    };
    // Each arc is a parabola, 7.5625 times the squared distance from its lowest point, plus its
    // floor. The first has its low point at u = 0.
    const Arc arcs[] = {{0, 1 / 2.75f, 0}, {1 / 2.75f, 2 / 2.75f, 0.75f}, {2 / 2.75f, 2.5f / 2.75f, 0.9375f},
                        {2.5f / 2.75f, 1, 0.984375f}};
    for (const Arc& arc : arcs)
        for (int i = 1; i < 20; ++i) {
            // i runs from 1 to 19, which keeps samples off the boundaries, where rounding could
            // pick the neighbouring arc.
            const float u = arc.from + (arc.to - arc.from) * float(i) / 20;
            const float v = evaluateEase(Ease::OutBounce, u, 1, 1.70158f);
            EXPECT_LE(v, 1.0f) << "u = " << u;
            EXPECT_GE(v, arc.floor - 1e-6f) << "u = " << u;
        }
    // The first arc carried on to here would give 7.5625 * 0.38 * 0.38 = 1.092.
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 0.38f, 1, 1.70158f), 0.957025f, 1e-5f) << "early in the second arc";
    EXPECT_NEAR(evaluateEase(Ease::OutBounce, 1.5f / 2.75f, 1, 1.70158f), 0.75f, 1e-6f) << "the second arc's dip";
}
