// Designer curves: evaluation, reading from JSON, and use as an easing.
#include <gtest/gtest.h>

#include <limits>

#include "Fakes.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace {

using namespace platform::tween;
using platform::Json;
using platform::LoadContext;
using platform::LogCapture;
using tween_test::FakeTarget;

Curve read(const char* text, LoadContext& ctx) {
    Curve c;
    // Problems are collected in ctx, so a curve comes back even from bad input.
    platform::FieldTraits<Curve>::read(c, Json::parse(text), ctx);
    return c;
}

struct CurvePoint {
    float time;
    float value;
};

TEST(Curve, FlatTangentsGiveTheSmoothStep) {
    // With flat ends the cubic is 3t*t - 2t*t*t: at 0.25 that is 0.1875 - 0.03125 = 0.15625.
    const Curve c({{0, 0, 0, 0}, {1, 1, 0, 0}});
    for (CurvePoint p : {CurvePoint{0.25f, 0.15625f}, {0.5f, 0.5f}, {0.75f, 0.84375f}})
        EXPECT_FLOAT_EQ(c.evaluate(p.time), p.value) << p.time;
}

TEST(Curve, TangentsScaleWithTheSegmentLength) {
    // Slope 0.5 across a 2-second segment from 0 to 1 is the straight line.
    const Curve c({{0, 0, 0.5f, 0.5f}, {2, 1, 0.5f, 0.5f}});
    // Tangents are per unit of time, so each counts as 0.5 * 2 = 1 over the segment. Unscaled they
    // would give about 0.203 at t = 0.5 instead of 0.25.
    for (float t : {0.5f, 1.0f, 1.5f}) EXPECT_FLOAT_EQ(c.evaluate(t), t / 2) << t;
}

TEST(Curve, ClampsOutsideAndStepsOnInfiniteTangents) {
    const float inf = std::numeric_limits<float>::infinity();
    // The fourth field is the out tangent; an infinite one holds the value 2 until the next key.
    const Curve c({{0, 2, 0, inf}, {1, 5, 0, 0}});
    EXPECT_EQ(c.evaluate(-1), 2);
    EXPECT_EQ(c.evaluate(0.9f), 2);
    EXPECT_EQ(c.evaluate(3), 5);
    EXPECT_EQ(Curve({{0.5f, 7, 0, 0}}).evaluate(0), 7);
    EXPECT_EQ(Curve().evaluate(0.5f), 0);
}

TEST(CurveJson, ReadsEveryAuthoredFormAndWritesKeys) {
    LoadContext ctx("Curves/Test.json");
    const Curve objects =
        read(R"([{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}])", ctx);
    // The short key [1, 1] must equal the object without tangents, and a missing in tangent must
    // equal the 0 written here.
    const Curve wrapped = read(R"({"keys": [[0, 0, 0, 2], [1, 1]]})", ctx);
    EXPECT_FALSE(ctx.hadProblems());
    ASSERT_EQ(objects.keys().size(), 2u);
    EXPECT_EQ(objects, wrapped);
    EXPECT_EQ(objects.keys()[0].outTangent, 2);
    platform::SaveContext save;
    LoadContext again;
    EXPECT_EQ(read(platform::FieldTraits<Curve>::write(objects, save).dump().c_str(), again),
              objects);
}

TEST(CurveJson, BadInputIsReportedWithItsPlaceAndTheRestKept) {
    LogCapture log;
    LoadContext ctx("Curves/Broken.json");
    // The second key goes back in time, the third holds text and the last has no value, yet four
    // keys still come out.
    const Curve c = read(R"([[1, 1], [0, 0], [0.5, "high"], [2]])", ctx);
    EXPECT_TRUE(log.contains("Curves/Broken.json"));
    EXPECT_TRUE(log.contains("out of time order"));
    EXPECT_TRUE(log.contains("$[2]: expected a list of numbers"));
    EXPECT_TRUE(log.contains("[time, value]"));
    ASSERT_EQ(c.keys().size(), 4u);
    EXPECT_EQ(c.keys().front().time, 0);  // sorted
    EXPECT_EQ(c.keys().back().time, 1);
    LogCapture again;
    read(R"("not a curve")", ctx);
    EXPECT_TRUE(again.contains("expected a curve"));
}

TEST(CurveEase, EvaluatesOverTheLastKeyTime) {
    TweenManager manager;
    FakeTarget t;
    // The curve is 2 long but the tween lasts 1, so progress is scaled by the last key time: 0.25
    // reads the curve at 0.5, giving 0.25 and a value of 2.5.
    const Curve slow({{0, 0, 0.5f, 0.5f}, {2, 1, 0.5f, 0.5f}});
    const Curve hump({{0, 0, 0, 0}, {0.5f, 1, 0, 0}, {1, 0, 0, 0}});
    valueTo(t, 10, 1).setEase(slow);
    fillTo(t, 1, 1).setEase(hump);
    manager.update(0.25f, 0);
    EXPECT_FLOAT_EQ(t.value(), 2.5f);
    manager.update(0.25f, 0);
    EXPECT_FLOAT_EQ(t.fillAmount(), 1);
    manager.update(0.5f, 0);
    EXPECT_FLOAT_EQ(t.fillAmount(), 0);  // a curve may end anywhere
}

TEST(CurveEase, AnEmptyCurveFallsBackToLinearWithALogLine) {
    TweenManager manager;
    LogCapture log;
    FakeTarget t;
    valueTo(t, 1, 1).setEase(Curve());
    manager.update(0.25f, 0);
    EXPECT_TRUE(log.contains("Linear used"));
    // A quarter of the way Linear gives 0.25, where OutQuad would give 0.4375.
    EXPECT_FLOAT_EQ(t.value(), 0.25f);
}

}  // namespace
