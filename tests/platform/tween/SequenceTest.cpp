// Sequence placement and playback.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Fakes.h"
#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"

namespace {

using namespace platform::tween;
using tween_test::Clock;
using tween_test::FakeTarget;

class Sequences : public testing::Test {
  protected:
    // A Linear float tween that notes when it starts and ends.
    Tween step(const std::string& name, float duration, float delay = 0) {
        // The callbacks run inside manager.update, before Clock adds the frame to now, so now + dt
        // is the time at the end of the current frame. The name is captured by value because it
        // must outlive this call.
        return floatTween(0, 1, duration, [](float) {})
            .setEase(Ease::Linear)
            .setDelay(delay)
            .onStart([this, name] { starts[name] = clock.now + clock.dt; })
            .onComplete([this, name] { ends[name] = clock.now + clock.dt; });
    }

    TweenManager manager;
    // Frames of 1 ms explain the tolerance of 0.0015 in the tests: one frame and a half.
    Clock clock{manager, 0.001f};
    // A step that reports again overwrites its entry, so after several loops the last report is
    // what remains.
    std::map<std::string, double> starts, ends;
};

// The placement table of the engine notes, one row per call.
TEST_F(Sequences, PlacementFollowsTheTable) {
    struct Row {
        const char* call;
        float lastInsert;
        float duration;
    };
    auto seq = sequence();
    double callbackAt = -1;
    // A join starts with the step placed last, and its own delay is added: B goes to 0 + 0.25. The
    // interval runs from 1 to 1.5, and the callback sits at 1.5 without adding length. C ends at
    // 1.2, inside the 1.5 already there, so the duration stays. D then joins C at 0.2, not the
    // end.
    const Row rows[] = {{"Append(A, 1)", 0, 1},
                        {"Join(B, 0.5, delay 0.25)", 0.25f, 1},
                        {"AppendInterval(0.5)", 1, 1.5f},
                        {"AppendCallback", 1.5f, 1.5f},
                        {"Insert(0.2, C, 1)", 0.2f, 1.5f},
                        {"Join(D, 0.3)", 0.2f, 1.5f}};
    for (const Row& row : rows) {
        const std::string call = row.call;
        if (call == "Append(A, 1)")
            seq.append(step("A", 1));
        else if (call == "Join(B, 0.5, delay 0.25)")
            seq.join(step("B", 0.5f, 0.25f));
        else if (call == "AppendInterval(0.5)")
            seq.appendInterval(0.5f);
        else if (call == "AppendCallback")
            seq.appendCallback([&] { callbackAt = clock.now + clock.dt; });
        else if (call == "Insert(0.2, C, 1)")
            seq.insert(0.2f, step("C", 1));
        else
            seq.join(step("D", 0.3f));
        EXPECT_FLOAT_EQ(seq.lastInsertTime(), row.lastInsert) << row.call;
        EXPECT_FLOAT_EQ(seq.duration(), row.duration) << row.call;
    }
    clock.run(2);
    // Start and end in seconds. The start is taken after the delay, so B reports 0.25 and not 0.
    const std::map<std::string, std::pair<double, double>> placed = {
        {"A", {0, 1}}, {"B", {0.25, 0.75}}, {"C", {0.2, 1.2}}, {"D", {0.2, 0.5}}};
    for (const auto& [name, span] : placed) {
        EXPECT_NEAR(starts[name], span.first, 0.0015) << name;
        EXPECT_NEAR(ends[name], span.second, 0.0015) << name;
    }
    EXPECT_NEAR(callbackAt, 1.5, 0.0015);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, ChainedMovesContinueFromWhereTheLastOneEnded) {
    FakeTarget t;
    // Both moves are built while t is at the origin, so a start position must be read when a step
    // begins. If it were read at build time, the second move would pull x back to 5 at 1.5 s.
    sequence()
        .append(moveTo(t, {10, 0, 0}, 1).setEase(Ease::Linear))
        .append(moveTo(t, {10, 4, 0}, 1).setEase(Ease::Linear));
    manager.update(1.5f, 0);
    EXPECT_FLOAT_EQ(t.position().x, 10);  // the second move started from (10, 0, 0)
    EXPECT_FLOAT_EQ(t.position().y, 2);
}

TEST_F(Sequences, LaterStepsWinOnASharedProperty) {
    FakeTarget t;
    sequence()
        .append(valueTo(t, 5, 1).setEase(Ease::Linear))
        .insert(0.5f, valueTo(t, -5, 0.2f).setEase(Ease::Linear));
    // At 0.8 s the first tween alone would give 4. The inserted one ended at 0.7 but still holds
    // the property at -5.
    manager.update(0.8f, 0);
    EXPECT_FLOAT_EQ(t.value(), -5);
}

TEST_F(Sequences, AStepJumpedOverInOneFrameStillStartsAndCompletes) {
    FakeTarget t;
    bool haptic = false;
    sequence()
        .appendInterval(0.5f)
        .append(scaleTo(t, 1.15f, 0).onComplete([&] { haptic = true; }))
        .append(scaleTo(t, 1.0f, 0.35f).setEase(Ease::Linear));
    manager.update(0.49f, 0);
    EXPECT_FALSE(haptic);
    // This one update passes the zero-length step at 0.5 and the whole 0.35 s step after it. Both
    // must still run in order, or the callback would be lost and the scale would stay at 1.15.
    manager.update(2, 0);
    EXPECT_TRUE(haptic);
    EXPECT_FLOAT_EQ(t.localScale().x, 1);
}

TEST_F(Sequences, TheSequenceEaseMovesThePlayhead) {
    FakeTarget t;
    // The outer setEase applies to the sequence. OutQuad puts the playhead at 0.75 after half the
    // time, and the Linear step then reads 0.75.
    sequence().append(valueTo(t, 1, 1).setEase(Ease::Linear)).setEase(Ease::OutQuad);
    manager.update(0.5f, 0);
    EXPECT_FLOAT_EQ(t.value(), 0.75f);
}

TEST_F(Sequences, RestartLoopsReplayFromTheStartValuesAndCallbacksAgain) {
    FakeTarget t;
    t.setAnchoredPosition({0, -300});
    int calls = 0, loops = 0;
    // One loop lasts 1.2 + 0.7 + 0 = 1.9 s, the delay before the jump back included. A loop count
    // of -1 repeats without end.
    sequence()
        .append(anchorPosYTo(t, 300, 1.2f).setEase(Ease::Linear))
        .append(anchorPosYTo(t, -300, 0).setDelay(0.7f).setEase(Ease::Linear))
        .appendCallback([&] { ++calls; })
        .setLoops(-1, LoopKind::Restart)
        .onLoop([&] { ++loops; });
    manager.update(0.6f, 0);
    EXPECT_NEAR(t.anchoredPosition().y, 0, 1e-3);
    manager.update(1.35f, 0);  // 1.95: past the jump back and 0.05 into the second loop
    // The move covers 600 in 1.2 s, so 0.05 s into the loop it has gone 25 up from -300, to -275.
    EXPECT_NEAR(t.anchoredPosition().y, -300 + 600 * (0.05f / 1.2f), 1e-3);
    EXPECT_EQ(loops, 1);
    EXPECT_EQ(calls, 1);
    manager.update(0.55f, 0);  // 2.5: 0.6 into the second loop
    EXPECT_NEAR(t.anchoredPosition().y, 0, 1e-3);
    manager.update(1.4f, 0);  // 3.9: the second loop is done
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(loops, 2);
}

TEST_F(Sequences, YoyoLoopsPlayTheTimelineBackwards) {
    FakeTarget t;
    auto seq = sequence()
                   .append(valueTo(t, 1, 1).setEase(Ease::Linear))
                   .append(fillTo(t, 1, 1).setEase(Ease::Linear))
                   .setLoops(2, LoopKind::Yoyo);
    // One pass takes 2 s, so this stops at the turning point. The updates below reach 2.5, 3.5 and
    // 4.5 s, which are 1.5, 0.5 and 0 on the timeline.
    manager.update(2, 0);
    EXPECT_FLOAT_EQ(t.value(), 1);
    EXPECT_FLOAT_EQ(t.fillAmount(), 1);
    manager.update(0.5f, 0);  // back through the fill first
    EXPECT_FLOAT_EQ(t.fillAmount(), 0.5f);
    EXPECT_FLOAT_EQ(t.value(), 1);
    manager.update(1.0f, 0);
    EXPECT_FLOAT_EQ(t.fillAmount(), 0);
    EXPECT_FLOAT_EQ(t.value(), 0.5f);
    manager.update(1.0f, 0);
    EXPECT_FLOAT_EQ(t.value(), 0);
    EXPECT_FALSE(seq.isActive());
}

TEST_F(Sequences, SequencesHoldSequencesAndTheirOwnDelays) {
    auto inner = sequence().append(step("inner", 0.5f)).setLoops(2);
    // The length is the delay of 0.5, the first step of 0.25 and two inner loops of 0.5 each: 1.75
    // in all.
    auto outer = sequence().append(step("first", 0.25f)).append(inner).setDelay(0.5f);
    EXPECT_FLOAT_EQ(outer.duration(), 1.75f);
    clock.run(2);
    EXPECT_NEAR(starts["first"], 0.5, 0.0015);
    // The second inner loop begins at 1.25. That 0.75 is still recorded shows that onStart did not
    // fire again, while onComplete did.
    EXPECT_NEAR(starts["inner"], 0.75, 0.0015);
    EXPECT_NEAR(ends["inner"], 1.75, 0.0015);  // the last of the inner loops
    EXPECT_FALSE(outer.isActive());
}

TEST_F(Sequences, InnerCallbacksFireOnEveryOuterLoop) {
    int calls = 0;
    // The callback sits at time 0 of the inner sequence, so it depends on the outer loop rewinding
    // that sequence fully.
    auto inner = sequence().appendCallback([&] { ++calls; }).append(step("inner", 0.25f));
    sequence().append(inner).setLoops(3);
    clock.run(1);
    EXPECT_EQ(calls, 3);
}

TEST_F(Sequences, PrependShiftsEverythingAndGoesFirst) {
    // "late" is placed at 0 first and moves to 0.25 when the 0.25 s step goes in front of it.
    auto seq = sequence().append(step("late", 0.5f)).prepend(step("early", 0.25f));
    EXPECT_FLOAT_EQ(seq.duration(), 0.75f);
    clock.run(1);
    EXPECT_NEAR(starts["early"], 0, 0.0015);
    EXPECT_NEAR(starts["late"], 0.25, 0.0015);
}

TEST_F(Sequences, ChildrenCannotBeKilledAloneButGoWithTheirSequence) {
    FakeTarget t;
    bool childKilled = false;
    auto child = valueTo(t, 1, 1).setEase(Ease::Linear).onKill([&] { childKilled = true; });
    // The child and the sequence now share the target t, so a kill by target could find both; the
    // count of 1 below rules that out.
    auto seq = sequence().append(child).setTarget(t);
    manager.update(0.25f, 0);
    // Must have no effect, as the step belongs to the sequence. The onKill flag is checked at the
    // end and stays false even when the sequence goes.
    child.kill();
    EXPECT_EQ(killTweensOf(t), 1);  // the sequence, not the child on its own
    EXPECT_FLOAT_EQ(t.value(), 0.25f);
    manager.update(1, 0);
    EXPECT_FLOAT_EQ(t.value(), 0.25f);
    EXPECT_FALSE(seq.isActive());
    EXPECT_FALSE(childKilled);
}

TEST_F(Sequences, KillWithCompletePlaysEveryStepToItsEnd) {
    FakeTarget t;
    int callbacks = 0;
    auto seq = sequence()
                   .append(valueTo(t, 1, 1))
                   .appendCallback([&] { ++callbacks; })
                   .append(fillTo(t, 1, 1))
                   .onComplete([&] { ++callbacks; });
    manager.update(0.1f, 0);
    // Only 0.1 s of 2 s has played. Completing must also run the fill that has not started, the
    // appended callback and onComplete, hence a count of 2.
    seq.kill(true);
    EXPECT_EQ(t.value(), 1);
    EXPECT_EQ(t.fillAmount(), 1);
    EXPECT_EQ(callbacks, 2);
}

TEST_F(Sequences, AStepWhoseTargetGoesIsSkippedAndTheRestPlays) {
    auto doomed = std::make_unique<FakeTarget>();
    FakeTarget kept;
    bool done = false;
    sequence()
        .append(valueTo(*doomed, 1, 1))
        .join(valueTo(kept, 1, 1).setEase(Ease::Linear))
        .onComplete([&] { done = true; });
    manager.update(0.5f, 0);
    // Destroys the target halfway through its step. The tween must notice this before its next
    // write, and the joined step must still finish at 1 s.
    doomed.reset();
    manager.update(1, 0);
    EXPECT_TRUE(done);
    EXPECT_EQ(kept.value(), 1);
}

TEST_F(Sequences, StartedSequencesAndStartedTweensRefuseNewSteps) {
    platform::LogCapture log;
    FakeTarget t;
    auto running = valueTo(t, 1, 1);
    // One update is enough to start the tween, after which it can no longer become a step.
    manager.update(0.1f, 0);
    auto seq = sequence().append(running);
    EXPECT_TRUE(log.contains("has not started"));
    EXPECT_FLOAT_EQ(seq.duration(), 0);
    seq.append(fillTo(t, 1, 1));
    // Starts the sequence. The append before this was accepted and gives the duration of 1; the
    // one after it must be refused and add nothing.
    manager.update(0.1f, 0);
    seq.append(fillTo(t, 1, 1));
    EXPECT_TRUE(log.contains("cannot take more steps"));
    EXPECT_FLOAT_EQ(seq.duration(), 1);
}

// setDelay on a sequence is an interval that comes back with each loop; setStartDelay waits once.
TEST_F(Sequences, DelaysAsIntervalOrOnce) {
    FakeTarget a, b;
    sequence().append(valueTo(a, 1, 1).setEase(Ease::Linear)).setDelay(0.5f).setLoops(2);
    sequence().append(valueTo(b, 1, 1).setEase(Ease::Linear)).setStartDelay(0.5f).setLoops(2);
    // Both have waited 0.5 s and played 0.25 s, so the two kinds of delay look the same in the
    // first loop.
    manager.update(0.75f, 0);
    EXPECT_FLOAT_EQ(a.value(), 0.25f);
    EXPECT_FLOAT_EQ(b.value(), 0.25f);
    manager.update(1.0f, 0);  // 1.75: a is in its second interval, b a quarter into its second run
    // A loop of a is 1.5 s long, so at 1.75 it is 0.25 into the next wait, back at its start
    // value. For b it is 1.75 - 0.5 = 1.25 s of looping.
    EXPECT_FLOAT_EQ(a.value(), 0);
    EXPECT_FLOAT_EQ(b.value(), 0.25f);
}

}  // namespace
