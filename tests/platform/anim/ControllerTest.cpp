/*
 * Drives an animation controller frame by frame and checks how it fades between states, keeps or
 * restarts state time, samples clips and handles float parameters. The fixtures build small graphs
 * from clips that hold or sweep the spine's yaw, so one angle tells which pose is shown and how
 * far a blend has come. Requests such as play and crossFade change the current state at once,
 * while the bones follow on the next world step. Tests therefore read state and time directly
 * after a call, but step before they read a bone.
 */
#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "platform/core/Log.h"

using namespace animtest;

namespace {

// Length of one frame of world.step when no time is passed; the expected weights and times below
// are counted in it.
constexpr float kDt = 1.0f / 60.0f;

// Two states that hold the spine at yaw 0 and yaw 90; "Turned" lasts 2 s, "Straight" 1 s.
class FadeTest : public AnimWorld {
  protected:
    FadeTest() {
        // The first state listed is the one that plays at the start, so the tests begin in
        // "Straight".
        use({}, {layer("Base", {clipState("Straight", *straight), clipState("Turned", *turned)})});
        world.step(1);
    }
    float spineYaw() { return yawOf(bones["Spine"]->localRotation()); }

    std::unique_ptr<Clip> straight = holdClip({{"Spine", {0, 0, 0}}}, 1);
    std::unique_ptr<Clip> turned = holdClip({{"Spine", {0, 90, 0}}}, 2);
};

TEST_F(FadeTest, CrossFadeWeightRisesLinearlyOverAFractionOfTheTargetLength) {
    ASSERT_EQ(controller->currentState(0), "Straight");
    controller->crossFade("Turned", 0.25f, 0);  // a quarter of Turned's 2 s = 0.5 s
    EXPECT_EQ(controller->currentState(0), "Turned") << "the request acts at once";
    // The fade takes 0.5 s, which is 30 frames. The loop stops at 29, where the weight is about
    // 0.967, because frame 30 ends the transition and is checked separately.
    for (int frame = 1; frame <= 29; ++frame) {
        world.step(1);
        const float w = float(frame) * kDt / 0.5f;
        ASSERT_NEAR(controller->transitionWeight(0), w, 1e-4f) << "frame " << frame;
        // The bone shows the nlerp of the two poses by that weight.
        EXPECT_NEAR(spineYaw(), yawOf(nlerp(quatIdentity(), euler({0, 90, 0}), w)), 1e-2f);
    }
    world.step(1);
    EXPECT_FALSE(controller->inTransition(0));
    EXPECT_NEAR(spineYaw(), 90, 1e-3f);
}

TEST_F(FadeTest, CrossFadeInSecondsIgnoresTheStateLength) {
    // 0.1 s is 6 frames, so 3 frames give weight 0.5. Read as a fraction of Turned's 2 s, it would
    // be 0.2 s and the weight only 0.25.
    controller->crossFadeSeconds("Turned", 0.1f, 0);
    world.step(3);
    EXPECT_NEAR(controller->transitionWeight(0), 3 * kDt / 0.1f, 1e-4f);
    world.step(3);
    EXPECT_FALSE(controller->inTransition(0));
}

TEST_F(FadeTest, ANewFadeDuringAFadeStartsFromTheShownPose) {
    controller->crossFadeSeconds("Turned", 0.5f, 0);
    world.step(15);  // half way: the spine shows about 45 degrees
    const float shown = spineYaw();
    controller->crossFadeSeconds("Straight", 0.5f, 0);
    world.step(1);
    // One frame is 1/30 of the new fade, so the spine should move from about 45 to about 43.5
    // degrees. Starting from Turned's own pose would show nearly 90, and from Straight's 0.
    EXPECT_NEAR(spineYaw(), yawOf(nlerp(euler({0, shown, 0}), quatIdentity(), kDt / 0.5f)), 0.05f)
        << "no jump back to either state's own pose";
}

TEST_F(FadeTest, ZeroDurationFadeSwitchesAtOnce) {
    controller->crossFade("Turned", 0, 0);
    world.step(1);
    EXPECT_FALSE(controller->inTransition(0));
    EXPECT_NEAR(spineYaw(), 90, 1e-3f);
}

// A state asked for again while it plays goes on from where it is; an explicit time restarts it.
class GoOnTest : public AnimWorld {
  protected:
    GoOnTest() {
        use({}, {layer("Base", {clipState("Idle", *idle), clipState("Walk", *walk)})});
        // "Walk" is the second state, so it has to be started. 20 frames of its 1 s clip put
        // `before` at about 0.333, clearly different from a restart at 0.
        controller->play("Walk", 0);
        world.step(20);
        before = controller->normalizedTime(0);
    }
    std::unique_ptr<Clip> idle = holdClip({{"Spine", {0, 0, 0}}});
    std::unique_ptr<Clip> walk = sweepClip("Spine", 90, 1, true);
    float before = 0;
};

TEST_F(GoOnTest, PlayOfThePlayingStateDoesNotRestart) {
    controller->play("Walk", 0);
    EXPECT_FLOAT_EQ(controller->normalizedTime(0), before);
    world.step(1);
    // The clip lasts 1 s, so normalized time and seconds advance by the same amount.
    EXPECT_NEAR(controller->normalizedTime(0), before + kDt, 1e-5f);
}

TEST_F(GoOnTest, CrossFadeToThePlayingStateNeitherRestartsNorFades) {
    controller->crossFade("Walk", 0.3f, 0);
    EXPECT_FALSE(controller->inTransition(0));
    EXPECT_FLOAT_EQ(controller->normalizedTime(0), before);
}

TEST_F(GoOnTest, AnExplicitTimeRestartsAndSetsThePose) {
    controller->play("Walk", 0, 0.5f);
    EXPECT_FLOAT_EQ(controller->normalizedTime(0), 0.5f);
    // One frame passes after the restart, so the pose is sampled at 0.5 + 1/60, about 46.6 degrees
    // by nlerp.
    world.step(1);
    EXPECT_NEAR(yawOf(bones["Spine"]->localRotation()),
                yawOf(nlerp(quatIdentity(), euler({0, 90, 0}), 0.5f + kDt)), 1e-2f);
}

TEST_F(GoOnTest, PlayingTheTargetDuringItsFadeLetsTheFadeFinish) {
    controller->crossFadeSeconds("Idle", 0.5f, 0);
    world.step(3);
    controller->play("Idle", 0);
    EXPECT_TRUE(controller->inTransition(0));
    // "Walk" is still fading out here, but the current state is already "Idle", so this counts as
    // playing another state: the fade is dropped and "Walk" starts at 0.
    controller->play("Walk", 0);
    EXPECT_FALSE(controller->inTransition(0)) << "play of another state snaps";
    EXPECT_FLOAT_EQ(controller->normalizedTime(0), 0);
}

TEST_F(GoOnTest, PlaybackSpeedScalesTime) {
    controller->setSpeed(2);
    world.step(3);
    // Three frames at double speed count as six, taking the time from about 0.333 to 0.433. Speed
    // 0 then holds it there.
    EXPECT_NEAR(controller->normalizedTime(0), before + 6 * kDt, 1e-5f);
    controller->setSpeed(0);
    world.step(3);
    EXPECT_NEAR(controller->normalizedTime(0), before + 6 * kDt, 1e-5f);
}

TEST(ClipSampling, LoopingWrapsAndOneShotHolds) {
    auto loop = sweepClip("Spine", 80, 2, true);
    auto once = sweepClip("Spine", 80, 2, false);
    const BoneTrack& lt = loop->tracks()[0];
    const BoneTrack& ot = once->tracks()[0];
    // A looping clip keeps only the fraction: 1.25 becomes 0.25 and gives 20 of the 80 degrees,
    // -0.25 becomes 0.75 and gives 60, and 3 lands on 0. A one-shot clip is clamped to its ends,
    // giving 80, 0 and 80 for the same inputs.
    struct Case {
        float normalized, loopYaw, onceYaw;
    } cases[] = {{0, 0, 0}, {0.5f, 40, 40}, {1.25f, 20, 80}, {-0.25f, 60, 0}, {3, 0, 80}};
    for (const Case& c : cases) {
        const float lyaw = yawOf(loop->sampleRotation(lt, loop->localTime(c.normalized)));
        const float oyaw = yawOf(once->sampleRotation(ot, once->localTime(c.normalized)));
        // nlerp between the keys: within a degree of the linear angle over 80 degrees.
        EXPECT_NEAR(lyaw, c.loopYaw, 1.0f) << "looping at " << c.normalized;
        EXPECT_NEAR(oyaw, c.onceYaw, 1.0f) << "one-shot at " << c.normalized;
    }
}

// ---- Parameters ----

class ParameterTest : public AnimWorld {
  protected:
    ParameterTest() {
        use({{"Speed", 0}, {"Start", 0.5f}}, {layer("Base", {clipState("Idle", *idle)})});
    }
    std::unique_ptr<Clip> idle = holdClip({{"Spine", {0, 0, 0}}});
};

TEST_F(ParameterTest, DampedSetApproachesTheTargetAsAFirstOrderFilter) {
    // Each call closes dt / (dampTime + dt) = 0.02 / 0.12 = 1/6 of the remaining gap: 0 goes to
    // 0.1667, then 0.1667 + 0.8333 / 6 = 0.3056, and so on.
    for (float expected : {0.1666667f, 0.3055556f, 0.4212963f}) {
        controller->setFloat("Speed", 1, 0.1f, 0.02f);
        EXPECT_NEAR(controller->getFloat("Speed"), expected, 1e-6f);
    }
    controller->setFloat("Speed", 0, 0.1f, -0.02f);  // a negative step counts by its size
    EXPECT_NEAR(controller->getFloat("Speed"), 0.4212963f * (1 - 0.02f / 0.12f), 1e-6f);
    controller->setFloat("Speed", 3, 0, 0.02f);
    EXPECT_FLOAT_EQ(controller->getFloat("Speed"), 3) << "no damping time: straight to the target";
}

TEST_F(ParameterTest, DampedSetGetsWithinOnePercentInTheExpectedNumberOfSteps) {
    // Each step keeps dampTime / (dampTime + dt) of the gap: 0.1 / 0.12, so 26 steps leave < 1 %.
    int steps = 0;
    // The gap is about 0.0105 after 25 steps and 0.0087 after 26. The cap of 100 ends the loop if
    // the value never gets there.
    while (controller->getFloat("Speed") < 0.99f && steps < 100) {
        controller->setFloat("Speed", 1, 0.1f, 0.02f);
        ++steps;
    }
    EXPECT_EQ(steps, 26);
}

TEST_F(ParameterTest, StartValuesComeFromTheGraph) {
    EXPECT_FLOAT_EQ(controller->getFloat("Start"), 0.5f);
    EXPECT_FLOAT_EQ(controller->getFloat("Speed"), 0);
}

TEST_F(ParameterTest, UnknownNamesAreLoggedOnceAndChangeNothing) {
    LogCapture log;
    controller->setFloat("Nope", 2);
    controller->setFloat("Nope", 2);
    EXPECT_EQ(controller->getFloat("Nope"), 0);
    controller->play("Missing", 0);
    controller->play("Idle", 7);
    controller->setLayerWeight(-3, 1);
    // Both sets and the get use the same unknown name, yet one line is expected for all three
    // calls.
    EXPECT_EQ(log.count("AnimationController on /Root: no float parameter \"Nope\""), 1);
    EXPECT_TRUE(log.contains("AnimationController on /Root: no state \"Missing\" on layer 0"));
    EXPECT_TRUE(log.contains("AnimationController on /Root: no layer 7"));
    EXPECT_TRUE(log.contains("AnimationController on /Root: no layer -3"));
    EXPECT_EQ(controller->currentState(0), "Idle");
}

}  // namespace
