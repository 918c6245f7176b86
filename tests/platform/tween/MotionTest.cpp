// Rotation modes, the jump and the path.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "Fakes.h"
#include "platform/tween/Shortcuts.h"

namespace {

using namespace platform::tween;
using platform::angle;
using platform::euler;
using platform::Quat;
using platform::Vec3;
using tween_test::FakeTarget;

void expectRotation(const Quat& actual, const Vec3& eulerDegrees, const char* what) {
    // Measures the turn between the two rotations instead of comparing Euler numbers, since yaws
    // of 270 and -90 are the same rotation.
    EXPECT_LT(angle(actual, euler(eulerDegrees)), 0.01f) << what;
}

struct YawRow {
    float start, target;
    // Changes are tabled because both modes can end in the same orientation. From 350 to 10, a
    // quarter in, the fast way is at 355 and the full way at 265.
    float fastChange, fullChange;
};

class RotationModes : public testing::TestWithParam<YawRow> {};

// The rotation-mode table of the engine notes, checked a quarter and three quarters in.
TEST_P(RotationModes, TurnByTheTabledChange) {
    const YawRow& row = GetParam();
    for (RotateMode mode : {RotateMode::Fast, RotateMode::FullAngle}) {
        // The shortcuts take no manager argument; the one made here is what steps them. A fresh
        // pair per mode keeps the first tween from turning the second mode's target.
        TweenManager manager;
        FakeTarget t;
        t.setRotation(euler({0, row.start, 0}));
        rotateTo(t, {0, row.target, 0}, 1, mode).setEase(Ease::Linear);
        const float change = mode == RotateMode::Fast ? row.fastChange : row.fullChange;
        // The arguments are scaled and real time. These tweens advance on scaled time, so real
        // time can stay 0.
        manager.update(0.25f, 0);
        expectRotation(t.rotation(), {0, row.start + change * 0.25f, 0}, "a quarter in");
        manager.update(0.5f, 0);
        expectRotation(t.rotation(), {0, row.start + change * 0.75f, 0}, "three quarters in");
    }
}

// A target of 720 is the same orientation as 0, so the fast way does not turn at all. At exactly
// 180 both ways are equally long and the positive one is expected.
INSTANTIATE_TEST_SUITE_P(Notes, RotationModes,
                         testing::Values(YawRow{350, 10, 20, -340}, YawRow{0, 270, -90, 270},
                                         YawRow{0, 720, 0, 720}, YawRow{0, 180, 180, 180}));

// The loading spinner: -359.5 in full-angle mode is one clockwise turn; the fast way barely moves.
TEST(Rotation, FullAngleTurnsOnceClockwiseWhereFastBarelyMoves) {
    TweenManager manager;
    FakeTarget spinner, fast;
    rotateLocalTo(spinner, {0, 0, -359.5f}, 3, RotateMode::FullAngle).setEase(Ease::Linear);
    // The mode is left out, which means Fast: -359.5 is the same orientation as +0.5, so it turns
    // by only half a degree.
    rotateLocalTo(fast, {0, 0, -359.5f}, 3).setEase(Ease::Linear);
    for (float at : {0.75f, 1.5f, 2.25f, 3.0f}) {
        manager.update(0.75f, 0);
        expectRotation(spinner.localRotation(), {0, 0, -359.5f * at / 3}, "spinner");
        expectRotation(fast.localRotation(), {0, 0, 0.5f * at / 3}, "fast");
    }
}

struct JumpRow {
    Ease ease;
    // Height follows 4 * 2 * u * (1 - u), with u the eased time. At T = 0.1 Linear gives 8 * 0.1 *
    // 0.9 = 0.72; the default ease has u = 0.19 there and gives 1.2312.
    float y[5];  // at T = 0.1, 0.25, 0.5, 0.75, 1
};

class JumpHeights : public testing::TestWithParam<JumpRow> {};

// One jump of height 2 over 1 s on flat ground, with the default ease and with Linear.
TEST_P(JumpHeights, FollowTheNotes) {
    TweenManager manager;
    FakeTarget t;
    jumpTo(t, {0, 0, 0}, 2, 1, 1).setEase(GetParam().ease);
    const float times[] = {0.1f, 0.25f, 0.5f, 0.75f, 1};
    float now = 0;
    for (int i = 0; i < 5; ++i) {
        // update takes the time since the last call, so the absolute times are turned into
        // differences.
        manager.update(times[i] - now, 0);
        now = times[i];
        EXPECT_NEAR(t.position().y, GetParam().y[i], 1e-4) << "T = " << now;
    }
}

INSTANTIATE_TEST_SUITE_P(Notes, JumpHeights,
                         testing::Values(JumpRow{kDefaultEase,
                                                 {1.2312f, 1.9688f, 1.5f, 0.4688f, 0}},
                                         JumpRow{Ease::Linear, {0.72f, 1.5f, 2, 1.5f, 0}}));

TEST(Jump, HopsPeakAtTheirHeightAndLandOnTheEnd) {
    TweenManager manager;
    FakeTarget t;
    t.setPosition({0, 1, 0});
    bool landed = false;
    // After the end point come the height, the number of hops and the duration. Two hops in 1 s
    // take 0.5 s each, so the first peaks at 0.25 s, at 1 + 2 = 3, with x a quarter of the way to
    // 4.
    jumpTo(t, {4, 1, 2}, 2, 2, 1).setEase(Ease::Linear).onComplete([&] { landed = true; });
    manager.update(0.25f, 0);
    EXPECT_NEAR(t.position().y, 3, 1e-5);  // top of the first hop
    EXPECT_NEAR(t.position().x, 1, 1e-5);
    manager.update(0.25f, 0);
    EXPECT_NEAR(t.position().y, 1, 1e-5);  // down between the hops
    EXPECT_NEAR(t.position().z, 1, 1e-5);
    manager.update(0.25f, 0);
    EXPECT_NEAR(t.position().y, 3, 1e-5);
    manager.update(0.25f, 0);
    EXPECT_TRUE(landed);
    EXPECT_EQ(t.position(), Vec3(4, 1, 2));
}

TEST(Jump, ClimbsToAHigherEndAndSnapsWhenAsked) {
    TweenManager manager;
    FakeTarget t;
    jumpTo(t, {3, 2, 0}, 4, 1, 0.5f, /*snapping=*/true);
    for (int i = 0; i < 10; ++i) {
        manager.update(0.05f, 0);
        const Vec3 p = t.position();
        // A snapped position is whole on each axis, so rounding it again must change nothing, in
        // mid-air as well as at the end.
        EXPECT_EQ(p, glm::round(p)) << "frame " << i;
    }
    EXPECT_EQ(t.position(), Vec3(3, 2, 0));
}

TEST(Jump, DrivesAnythingThroughASetter) {
    TweenManager manager;
    Vec3 body{0};
    FakeTarget owner;
    // This form knows only a getter and a setter, so setTarget is what ties the tween to an object
    // that tweensOf can look up.
    jump([&] { return body; }, [&](Vec3 p) { body = p; }, {2, 0, 0}, 1, 1, 1).setTarget(owner);
    // Two seconds overrun the 1-second jump: it must stop on the end point, and the finished tween
    // must no longer count for its owner.
    manager.update(2, 0);
    EXPECT_EQ(body, Vec3(2, 0, 0));
    EXPECT_EQ(tweensOf(owner), 0);
}

TEST(Path, PassesItsPointsAtConstantSpeedFromTheCurrentPosition) {
    TweenManager manager;
    FakeTarget t;
    // Lengths 3, 4, 3: the corners come at 0.3 and 0.7 of the way.
    const std::vector<Vec3> points = {{3, 0, 0}, {3, 4, 0}, {0, 4, 0}};
    // The path begins at the target's position, the origin, so it is 10 long. Halfway is 5 units:
    // 3 along the first leg and 2 up the second, which is (3, 2, 0).
    pathTo(t, points, 1).setEase(Ease::Linear);
    const std::pair<float, Vec3> expected[] = {{0.3f, {3, 0, 0}},
                                               {0.5f, {3, 2, 0}},
                                               {0.7f, {3, 4, 0}},
                                               {0.85f, {1.5f, 4, 0}},
                                               {1, {0, 4, 0}}};
    float now = 0;
    for (const auto& [at, where] : expected) {
        manager.update(at - now, 0);
        now = at;
        EXPECT_NEAR(glm::distance(t.position(), where), 0, 1e-4) << "T = " << at;
    }
}

TEST(Path, StartingOnTheFirstPointAddsNoSegment) {
    TweenManager manager;
    FakeTarget onFirst, away;
    onFirst.setPosition({3, 0, 0});
    // Starting on the first point leaves one leg of 4, so halfway is 2 up it. The other target has
    // 3 + 4 = 7 to go and at 3.5 is only 0.5 up the second leg.
    pathTo(onFirst, {{3, 0, 0}, {3, 4, 0}}, 1).setEase(Ease::Linear);
    pathTo(away, {{3, 0, 0}, {3, 4, 0}}, 1).setEase(Ease::Linear);
    manager.update(0.5f, 0);
    EXPECT_NEAR(glm::distance(onFirst.position(), Vec3(3, 2, 0)), 0, 1e-5);
    EXPECT_NEAR(glm::distance(away.position(), Vec3(3, 0.5f, 0)), 0, 1e-5);
}

TEST(Path, AnOvershootingEaseStaysOnTheEnds) {
    TweenManager manager;
    FakeTarget t;
    // OutBack rises to about 1.1, which on this path of length 2 would mean x = 2.2 if progress
    // were not held at the end.
    pathTo(t, {{1, 0, 0}, {2, 0, 0}}, 1).setEase(Ease::OutBack);
    std::vector<float> xs;
    for (int i = 0; i < 10; ++i) {
        manager.update(0.1f, 0);
        xs.push_back(t.position().x);
    }
    EXPECT_LE(*std::max_element(xs.begin(), xs.end()), 2);
    EXPECT_EQ(xs.back(), 2);
}

}  // namespace
