// Stepping of single tweens: delay, loops, callbacks, kill and complete, targets that go away.
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "Fakes.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace {

using namespace platform::tween;
using tween_test::Clock;
using tween_test::FakeTarget;

// Members are built in declaration order, so manager exists before clock is made from it. The
// shortcuts are never handed a manager, yet the tweens they make are stepped by manager.update().
class TweenTiming : public testing::Test {
  protected:
    TweenManager manager;
    Clock clock{manager};
    FakeTarget target;
};

struct DelayRow {
    // Total time since the start of the test, not the length of a frame.
    float afterSeconds;
    float expectedValue;  // Linear 0 -> 1 over 1 s after a 0.5 s delay
};

// Delay 0.5 with frames of 0.25: idle after 0.25 and 0.5 (strictly greater is needed), a quarter
// into the run after 0.75, the surplus carried over.
TEST_F(TweenTiming, DelayStartsStrictlyAfterItAndCarriesTheSurplus) {
    target.setValue(-1);
    valueTo(target, 1, 1).setEase(Ease::Linear).setDelay(0.5f).setFrom(0.0f);
    target.setValue(-1);  // the start value was given, so only the run may write again
    const DelayRow rows[] = {{0.25f, -1}, {0.5f, -1}, {0.75f, 0.25f}, {1.0f, 0.5f}, {1.5f, 1}};
    float t = 0;
    for (const DelayRow& row : rows) {
        // Rows hold running totals, so the last one takes two frames to get from 1.0 to 1.5.
        // Quarters are exact in binary, which makes the comparison with t reliable.
        while (t < row.afterSeconds) {
            // The first argument is the scaled step and the second the real one; tests that use
            // only scaled tweens mostly pass 0 for the second.
            manager.update(0.25f, 0.25f);
            t += 0.25f;
        }
        EXPECT_FLOAT_EQ(target.value(), row.expectedValue) << "after " << row.afterSeconds;
    }
}

TEST_F(TweenTiming, StartValueIsReadWhenTheDelayEndsNotAtCreation) {
    target.setValue(3);
    valueTo(target, 10, 1).setDelay(0.5f).setEase(Ease::Linear);
    target.setValue(5);
    // 0.75 s less the 0.5 s delay leaves a quarter of the run: 5 + (10 - 5) * 0.25 = 6.25. A start
    // value read at creation would give 3 + 7 * 0.25 = 4.75 instead.
    manager.update(0.75f, 0.75f);
    EXPECT_FLOAT_EQ(target.value(), 5 + 5 * 0.25f);
}

struct LegRow {
    LoopKind kind;
    std::vector<float> expected;  // at T = 0.25, 0.5, 1, 1.25, 1.5, 1.75, 2
};

class LoopLegs : public testing::TestWithParam<LegRow> {};

// OutQuad 0 -> 10 over 1 s, two loops.
TEST_P(LoopLegs, FollowTheTable) {
    TweenManager manager;
    FakeTarget target;
    valueTo(target, 10, 1).setLoops(2, GetParam().kind);
    const float times[] = {0.25f, 0.5f, 1, 1.25f, 1.5f, 1.75f, 2};
    float now = 0;
    for (size_t i = 0; i < 7; ++i) {
        // update() takes a step rather than a point in time, so the difference to the previous row
        // is passed.
        manager.update(times[i] - now, 0);
        now = times[i];
        EXPECT_NEAR(target.value(), GetParam().expected[i], 1e-5) << "T = " << now;
    }
    EXPECT_EQ(manager.aliveCount(), 0);
}

// OutQuad gives 1 - (1 - p)^2, so p = 0.25 yields 4.375 and p = 0.5 yields 7.5. At T = 1.25 Yoyo
// runs backwards with p = 0.75 and gives 9.375, Restart gives 4.375 again, and Incremental adds
// the first leg's 10 for 14.375. At T = 1 Restart already shows the start of its second leg, 0,
// but at T = 2 no leg follows and it stays at 10.
INSTANTIATE_TEST_SUITE_P(
    Kinds, LoopLegs,
    testing::Values(LegRow{LoopKind::Yoyo, {4.375f, 7.5f, 10, 9.375f, 7.5f, 4.375f, 0}},
                    LegRow{LoopKind::Restart, {4.375f, 7.5f, 0, 4.375f, 7.5f, 9.375f, 10}},
                    LegRow{LoopKind::Incremental,
                           {4.375f, 7.5f, 10, 14.375f, 17.5f, 19.375f, 20}}));

TEST_F(TweenTiming, CallbacksComeInOrderWithOneLoopCallPerLeg) {
    std::vector<std::string> calls;
    auto t = valueTo(target, 1, 0.1f)
                 .setLoops(3, LoopKind::Yoyo)
                 .onStart([&] { calls.push_back("start"); })
                 .onLoop([&] { calls.push_back("loop"); })
                 .onComplete([&] { calls.push_back("complete"); })
                 .onKill([&] { calls.push_back("kill"); });
    manager.update(0.05f, 0);
    manager.update(0.1f, 0);   // crosses the first leg
    // The total is now 0.4 s against 0.3 s for three legs. A step that crosses two legs calls
    // onLoop twice, and the last leg gets its loop call before onComplete.
    manager.update(0.25f, 0);  // crosses the last two and ends
    EXPECT_EQ(calls,
              (std::vector<std::string>{"start", "loop", "loop", "loop", "complete", "kill"}));
    EXPECT_FALSE(t.isActive());
    EXPECT_FLOAT_EQ(target.value(), 1);  // three legs of a yoyo end at the far end
}

TEST_F(TweenTiming, EndIsStartPlusChange) {
    target.setValue(3.3f);
    valueTo(target, 1.1f, 1);
    manager.update(2, 0);
    // The comparison is exact, so the expected value repeats the same float operations; the sum
    // may differ from 1.1f in its last bit.
    EXPECT_EQ(target.value(), 3.3f + (1.1f - 3.3f));
}

TEST_F(TweenTiming, TinyStepsAreSkipped) {
    int updates = 0;
    valueTo(target, 1, 1).onUpdate([&] { ++updates; });
    // A step this small is passed over whole, so not even onUpdate is called.
    manager.update(5e-7f, 0);
    EXPECT_EQ(updates, 0);
    manager.update(0.1f, 0);
    EXPECT_EQ(updates, 1);
}

TEST_F(TweenTiming, EndlessLoopsNeverComplete) {
    bool completed = false;
    auto t =
        valueTo(target, 1, 0.1f).setLoops(-1, LoopKind::Yoyo).onComplete([&] { completed = true; });
    for (int i = 0; i < 1000; ++i) manager.update(0.013f, 0);
    EXPECT_TRUE(t.isActive());
    EXPECT_FALSE(completed);
    // 1000 steps of 0.013 s make 13 s, which is 130 legs of 0.1 s; -1 is the loop count that means
    // endless.
    EXPECT_EQ(t.completedLoops(), 130);
}

TEST_F(TweenTiming, FloatTweenReportsOnlyAppliedUpdatesAndEndsOnTheEndValue) {
    std::vector<float> seen;
    floatTween(2, 7, 0.5f, [&](float v) { seen.push_back(v); }).setDelay(0.2f);
    EXPECT_TRUE(seen.empty());
    manager.update(0.1f, 0);
    // 0.1f + 0.1f is exactly 0.2f, and a delay ends only once it has been exceeded, so the setter
    // has still not been called.
    manager.update(0.1f, 0);
    EXPECT_TRUE(seen.empty());  // still inside the delay
    // Another 1.0 s is more than the 0.5 s run needs, so the last value reported must be the end
    // value itself and the tween must be gone.
    for (int i = 0; i < 10; ++i) manager.update(0.1f, 0);
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.back(), 2.0f + (7.0f - 2.0f));
    EXPECT_EQ(manager.aliveCount(), 0);
}

TEST_F(TweenTiming, SetFromAppliesAtOnceAndRelativeAddsToTheStart) {
    valueTo(target, 1, 1).setFrom(0.25f).setEase(Ease::Linear);
    EXPECT_FLOAT_EQ(target.value(), 0.25f);
    FakeTarget other;
    other.setValue(4);
    // A relative target is a change: 4 + 2 = 6, where an absolute one would end at 2.
    valueTo(other, 2, 1).setRelative().setEase(Ease::Linear);
    manager.update(1, 0);
    EXPECT_FLOAT_EQ(target.value(), 1);
    EXPECT_FLOAT_EQ(other.value(), 6);
}

TEST_F(TweenTiming, SnappingRoundsHalvesToEven) {
    // Both halves are needed to pin the rule: rounding halves up would turn 2.5 into 3, and
    // rounding them down would turn 3.5 into 3.
    valueTo(target, 10, 1).setEase(Ease::Linear).setSnapping();
    manager.update(0.25f, 0);
    EXPECT_EQ(target.value(), 2);  // 2.5 rounds to even
    manager.update(0.1f, 0);
    EXPECT_EQ(target.value(), 4);  // 3.5
}

// ---- Kill and complete ----

struct KillRow {
    bool complete;
    float expectedValue;
    bool completeFires;
};

class KillModes : public testing::TestWithParam<KillRow> {};

TEST_P(KillModes, StayOrJumpToTheEnd) {
    TweenManager manager;
    FakeTarget target;
    bool completed = false, killed = false;
    auto t = valueTo(target, 10, 1)
                 .setEase(Ease::Linear)
                 .onComplete([&] { completed = true; })
                 .onKill([&] { killed = true; });
    // Halfway through a linear 0 to 10, so a plain kill leaves 5 and a completing one jumps to 10.
    manager.update(0.5f, 0);
    t.kill(GetParam().complete);
    EXPECT_FLOAT_EQ(target.value(), GetParam().expectedValue);
    EXPECT_EQ(completed, GetParam().completeFires);
    EXPECT_TRUE(killed);
    EXPECT_FALSE(t.isActive());
    // A tween still alive would reach 10 here, which the row that expects 5 would catch.
    manager.update(0.5f, 0);
    EXPECT_FLOAT_EQ(target.value(), GetParam().expectedValue);  // nothing moves it any more
}

INSTANTIATE_TEST_SUITE_P(Both, KillModes,
                         testing::Values(KillRow{false, 5, false}, KillRow{true, 10, true}));

TEST_F(TweenTiming, KillingAnEndlessTweenWithCompleteJustKills) {
    bool completed = false;
    auto t = valueTo(target, 10, 1).setEase(Ease::Linear).setLoops(-1).onComplete([&] {
        completed = true;
    });
    manager.update(0.5f, 0);
    // An endless tween has no end to jump to, so the flag changes nothing: the value stays at 5
    // and onComplete is not called.
    t.kill(true);
    EXPECT_FALSE(completed);
    EXPECT_FLOAT_EQ(target.value(), 5);
}

TEST_F(TweenTiming, KillByTargetLeavesOtherTargetsRunning) {
    FakeTarget other;
    int completions = 0;
    valueTo(target, 1, 1).onComplete([&] { ++completions; });
    fillTo(target, 1, 1).onComplete([&] { ++completions; });
    auto kept = valueTo(other, 1, 1);
    EXPECT_EQ(tweensOf(target), 2);
    // Tweens are found by target, whatever property they drive, so the value and the fill tween
    // both finish and count.
    EXPECT_EQ(killTweensOf(target, /*complete=*/true), 2);
    EXPECT_EQ(completions, 2);
    EXPECT_EQ(target.value(), 1);
    EXPECT_EQ(target.fillAmount(), 1);
    EXPECT_EQ(tweensOf(target), 0);
    EXPECT_TRUE(kept.isActive());
    // Only kept is left, hence the count of 1.
    EXPECT_EQ(killAll(), 1);
    EXPECT_FALSE(kept.isActive());
}

TEST_F(TweenTiming, AKillInsideACallbackStopsTheRestOfTheUpdate) {
    bool completed = false;
    // Declared before the chain so that the lambda can capture it by reference. It must be
    // assigned before the first update, or the callback would kill an empty handle.
    Tween t;
    t = valueTo(target, 1, 0.1f).onUpdate([&] { t.kill(); }).onComplete([&] { completed = true; });
    manager.update(1, 0);  // would complete, but the update callback kills it first
    EXPECT_FALSE(completed);
    EXPECT_FALSE(t.isActive());
}

TEST_F(TweenTiming, CompleteJumpsToTheEnd) {
    auto t = anchorPosYTo(target, 20, 1);
    // No update has run yet; complete() works out and writes the end value by itself.
    t.complete();
    EXPECT_EQ(target.anchoredPosition().y, 20);
    EXPECT_FALSE(t.isActive());
}

// ---- Targets that go away ----

TEST_F(TweenTiming, ADestroyedTargetIsDroppedWithoutRunningAnything) {
    auto doomed = std::make_unique<FakeTarget>();
    int calls = 0;
    auto t = scaleTo(*doomed, 2.0f, 1)
                 .onUpdate([&] { ++calls; })
                 .onComplete([&] { ++calls; })
                 .onKill([&] { ++calls; });
    manager.update(0.1f, 0);
    EXPECT_EQ(calls, 1);
    // The target dies while its tween is running. Unlike kill(), dropping the tween this way does
    // not call onKill either, so the count stays at the 1 from the first update.
    doomed.reset();
    manager.update(0.1f, 0);
    manager.update(5, 0);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(t.isActive());
    EXPECT_EQ(manager.aliveCount(), 0);
}

TEST_F(TweenTiming, ALinkedObjectThatGoesTakesTheTweenWithIt) {
    auto owner = std::make_unique<FakeTarget>();
    bool ran = false;
    // A float tween has only a setter and no target, so linkTo() is what ties its life to an
    // object.
    floatTween(0, 1, 1, [&](float) { ran = true; }).linkTo(*owner);
    owner.reset();
    manager.update(0.5f, 0);
    EXPECT_FALSE(ran);
    EXPECT_EQ(manager.aliveCount(), 0);
}

TEST_F(TweenTiming, HandlesOfFinishedTweensStayHarmless) {
    auto old = valueTo(target, 1, 0.1f);
    manager.update(1, 0);
    auto fresh = valueTo(target, 5, 1);  // may reuse the old slot
    old.kill();
    // Neither call may reach the new tween through the old handle: a kill would end it, and a
    // delay of 3 would keep it from reaching 5 in the one-second update below.
    old.setDelay(3);
    EXPECT_FALSE(old.isActive());
    EXPECT_TRUE(fresh.isActive());
    manager.update(1, 0);
    EXPECT_EQ(target.value(), 5);
}

// ---- Time ----

TEST_F(TweenTiming, UnscaledTweensFollowRealTime) {
    FakeTarget scaled;
    valueTo(target, 1, 1).setEase(Ease::Linear).setUnscaled();
    valueTo(scaled, 1, 1).setEase(Ease::Linear);
    manager.update(0, 0.5f);  // time scale 0: no scaled time passes
    EXPECT_FLOAT_EQ(target.value(), 0.5f);
    EXPECT_EQ(scaled.value(), 0);
}

TEST_F(TweenTiming, TimeScalesMultiply) {
    valueTo(target, 1, 1).setEase(Ease::Linear).setTimeScale(2);
    manager.setGlobalTimeScale(0.5f);
    // 0.25 s times the tween's own 2 times the global 0.5 is 0.25 s of progress.
    manager.update(0.25f, 0);
    EXPECT_FLOAT_EQ(target.value(), 0.25f);
}

TEST_F(TweenTiming, PausedTweensHold) {
    auto t = valueTo(target, 1, 1).setEase(Ease::Linear);
    manager.update(0.25f, 0);
    t.pause();
    // This quarter second is lost to the paused tween, so after 0.75 s in total it stands at 0.5.
    manager.update(0.25f, 0);
    EXPECT_FLOAT_EQ(target.value(), 0.25f);
    t.play();
    manager.update(0.25f, 0);
    EXPECT_FLOAT_EQ(target.value(), 0.5f);
}

TEST_F(TweenTiming, TweensMadeInsideAnUpdateStartNextFrame) {
    FakeTarget second;
    // The second tween is made while the manager is inside update(). If it took part in that same
    // step it would be 0.1 ahead and show 0.6 below.
    valueTo(target, 1, 0.1f).onComplete([&] { valueTo(second, 1, 1).setEase(Ease::Linear); });
    manager.update(0.1f, 0);
    EXPECT_EQ(second.value(), 0);
    manager.update(0.5f, 0);
    EXPECT_FLOAT_EQ(second.value(), 0.5f);
}

TEST_F(TweenTiming, DelayedCallsWaitInTheirOwnClock) {
    int scaled = 0, real = 0;
    delayedCall(0.5f, [&] { ++scaled; });
    delayedCall(0.5f, [&] { ++real; }).setUnscaled();
    manager.update(0, 0.4f);
    // Real time adds up to 0.6 s and passes the 0.5 s wait, while the scaled call has seen no time
    // at all.
    manager.update(0, 0.2f);
    EXPECT_EQ(real, 1);
    EXPECT_EQ(scaled, 0);
    manager.update(0.6f, 0);
    EXPECT_EQ(scaled, 1);
    EXPECT_EQ(manager.aliveCount(), 0);
}

// A plain TEST without the fixture, so no manager exists. Chaining onComplete on the dead handle
// must still work.
TEST(TweenWithoutManager, LogsAndGivesADeadHandle) {
    platform::LogCapture log;
    FakeTarget target;
    auto t = valueTo(target, 1, 1).onComplete([] {});
    EXPECT_FALSE(t.isActive());
    EXPECT_TRUE(log.contains("no tween system"));
}

TEST_F(TweenTiming, ExceptionsInCallbacksAreLoggedAndTheTweenGoesOn) {
    platform::LogCapture log;
    // The throw must not leave update(): it is caught and logged, and the same step carries the
    // tween on to its end value.
    valueTo(target, 1, 0.1f).onStart([] { throw std::runtime_error("boom"); });
    manager.update(1, 0);
    EXPECT_TRUE(log.contains("boom"));
    EXPECT_EQ(target.value(), 1);
}

}  // namespace
