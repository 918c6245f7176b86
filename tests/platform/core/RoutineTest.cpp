/*
 * Runs coroutine routines on a World stepped by hand, using the host's log as a trace of how far
 * each has got. Starting a routine runs its body up to the first wait; later frames resume it once
 * that wait is over. The checks count frames, so the frame time passed in is part of what each
 * expects. The routines hold the host by reference and must not run on after it is gone.
 */
#include <gtest/gtest.h>

#include "TestComponents.h"
#include "platform/core/RoutineScheduler.h"

using namespace platform;
using namespace coretest;

namespace {

class Host : public Component {
public:
    const TypeInfo& typeInfo() const override { return Component::type(); }
    std::vector<std::string> log;
};

// Needs two frames after the start to finish, so stepping three frames would show "second" and
// "third" if a stopped routine were still alive.
Routine Steps(Host& h) {
    h.log.push_back("first");
    co_await NextFrame{};
    h.log.push_back("second");
    co_await NextFrame{};
    h.log.push_back("third");
}

Routine WaitScaled(Host& h, float s) {
    co_await WaitSeconds{s};
    h.log.push_back("scaled");
}

Routine WaitReal(Host& h, float s) {
    co_await WaitRealtime{s};
    h.log.push_back("real");
}

Routine Child(Host& h) {
    h.log.push_back("child");
    co_await NextFrame{};
    h.log.push_back("child done");
}

Routine Parent(Host& h) {
    h.log.push_back("parent");
    co_await Child(h);
    h.log.push_back("parent done");
}

class RoutineTest : public ::testing::Test {
protected:
    World world;
    // Both references are initialised from the members above them, so world must stay declared
    // first, then obj, then host.
    GameObject& obj = world.createObject("Host");
    Host& host = obj.addComponent<Host>();
    // Frames (of 1/60 s) until `what` shows in the log; -1 when it never does within `limit`.
    int framesUntil(const std::string& what, int limit = 600) {
        for (int i = 1; i <= limit; ++i) {
            world.frame(1.0f / 60);
            if (std::find(host.log.begin(), host.log.end(), what) != host.log.end()) return i;
        }
        return -1;
    }
};

}  // namespace

TEST_F(RoutineTest, FirstPassRunsInsideTheStartCall) {
    host.startRoutine(Steps(host));
    EXPECT_EQ(host.log, (std::vector<std::string>{"first"}));
    world.frame(1.0f / 60);
    EXPECT_EQ(host.log.back(), "second");
    world.frame(1.0f / 60);
    EXPECT_EQ(host.log.back(), "third");
}

TEST_F(RoutineTest, ScaledAndRealWaitsUnderTimeScale) {
    struct Case {
        float timeScale;
        int scaledFrames;  // frames until a 0.5 s scaled wait ends (-1: never)
        int realFrames;    // frames until a 0.5 s real wait ends
    };
    // At 60 frames a second 0.5 s is 30 frames. Half speed doubles that to 60 for the scaled wait,
    // and a scale of 0 stops scaled time altogether, while the real wait takes 30 in every row.
    const Case cases[] = {{1.0f, 30, 30}, {0.5f, 60, 30}, {0.0f, -1, 30}};
    for (const auto& c : cases) {
        // A new world for each case, so that neither the clock nor the time scale carries over.
        World w;
        auto& h = w.createObject("H").addComponent<Host>();
        w.time().timeScale = c.timeScale;
        h.startRoutine(WaitScaled(h, 0.5f));
        h.startRoutine(WaitReal(h, 0.5f));
        int scaledAt = -1, realAt = -1;
        // Twice the longest expected wait, so -1 afterwards means the routine did not wake, not
        // that the loop ended too soon.
        for (int i = 1; i <= 120; ++i) {
            w.frame(1.0f / 60);
            auto has = [&](const char* s) { return std::find(h.log.begin(), h.log.end(), s) != h.log.end(); };
            if (scaledAt < 0 && has("scaled")) scaledAt = i;
            if (realAt < 0 && has("real")) realAt = i;
        }
        // Float time lands on 0.5 within a frame either way.
        if (c.scaledFrames < 0) EXPECT_EQ(scaledAt, -1) << c.timeScale;
        else EXPECT_NEAR(scaledAt, c.scaledFrames, 1) << c.timeScale;
        EXPECT_NEAR(realAt, c.realFrames, 1) << c.timeScale;
    }
}

// Frame times of 1/4 s add up exactly, so the deadline is met, not passed: the wait ends in the
// frame whose time equals it, not one later.
TEST_F(RoutineTest, WaitSecondsWakesInTheFrameThatReachesItsDeadline) {
    const std::pair<float, int> cases[] = {{0.25f, 1}, {0.5f, 2}, {1.0f, 4}};
    for (const auto& [seconds, frames] : cases) {
        World w;
        auto& h = w.createObject("H").addComponent<Host>();
        h.startRoutine(WaitScaled(h, seconds));
        h.startRoutine(WaitReal(h, seconds));
        // Stops one frame short of the deadline: for 0.5 s this runs one frame, and the second
        // comes after the empty check.
        for (int i = 1; i < frames; ++i) w.frame(0.25f);
        EXPECT_TRUE(h.log.empty()) << seconds << " s: not before";
        w.frame(0.25f);
        EXPECT_EQ(h.log, (std::vector<std::string>{"scaled", "real"})) << seconds << " s: at the deadline";
    }
}

TEST_F(RoutineTest, NestedRoutineResumesItsCaller) {
    host.startRoutine(Parent(host));
    EXPECT_EQ(host.log, (std::vector<std::string>{"parent", "child"}));
    // One frame is enough for both lines: when Child ends, Parent goes on at once and does not
    // wait for another frame.
    world.frame(1.0f / 60);
    EXPECT_EQ(host.log, (std::vector<std::string>{"parent", "child", "child done", "parent done"}));
}

TEST_F(RoutineTest, StopByHandleAllAndByDeactivation) {
    RoutineHandle a = host.startRoutine(Steps(host));
    host.stopRoutine(a);
    world.step(3);
    EXPECT_EQ(host.log, (std::vector<std::string>{"first"}));

    host.log.clear();
    host.startRoutine(Steps(host));
    host.stopAllRoutines();
    world.step(3);
    EXPECT_EQ(host.log, (std::vector<std::string>{"first"}));

    host.log.clear();
    host.startRoutine(Steps(host));
    // Switched off and on again before any frame runs, so the routine has to be dropped by the
    // deactivation itself and not by a later check of the active flag.
    obj.setActive(false);
    obj.setActive(true);
    world.step(3);
    EXPECT_EQ(host.log, (std::vector<std::string>{"first"})) << "deactivation stops routines for good";
}

TEST_F(RoutineTest, DisablingTheComponentKeepsItsRoutines) {
    host.startRoutine(Steps(host));
    // Unlike deactivating the object, this leaves the routine running to its end.
    host.setEnabled(false);
    world.step(2);
    EXPECT_EQ(host.log.back(), "third");
}

TEST_F(RoutineTest, StartingOnAnInactiveObjectFails) {
    obj.setActive(false);
    // Calling Steps only builds the coroutine. As the start is refused, not even "first" is
    // logged, and the returned handle tests false.
    EXPECT_FALSE(host.startRoutine(Steps(host)));
    EXPECT_TRUE(host.log.empty());
}

TEST_F(RoutineTest, RoutineEndsWithItsDestroyedOwner) {
    host.startRoutine(Steps(host));
    // The destroy takes effect at the end of a frame, so the world is stepped before the live
    // routines are counted.
    world.destroy(obj);
    world.step(3);
    EXPECT_EQ(world.routines().liveCount(), 0u);
}

TEST_F(RoutineTest, ConditionWaitResumesWhenItHolds) {
    bool go = false;
    // Captures nothing on purpose: a coroutine lambda reads captures through the lambda object,
    // which may be gone by the time it resumes. The host and flag come in as parameters, whose
    // references are kept in the coroutine frame.
    auto waiter = [](Host& h, bool& flag) -> Routine {
        co_await WaitUntil{[&flag] { return flag; }};
        h.log.push_back("went");
    };
    host.startRoutine(waiter(host, go));
    world.step(5);
    EXPECT_TRUE(host.log.empty());
    go = true;
    world.frame(1.0f / 60);
    EXPECT_EQ(host.log, (std::vector<std::string>{"went"}));
}

TEST_F(RoutineTest, RealtimeDelayedCall) {
    int calls = 0;
    // With scaled time stopped, the call can come only if its delay is counted in real time.
    world.time().timeScale = 0;
    world.invokeRealtime(0.1f, [&] { ++calls; });
    world.step(5);
    EXPECT_EQ(calls, 0);
    world.step(2);
    EXPECT_EQ(calls, 1);
}
