// Tweens inside a running world: step 6 of the frame, scaled and unscaled time, destroyed objects.
#include <gtest/gtest.h>

#include <memory>

#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenSubsystem.h"

namespace {

using namespace platform;
using namespace platform::tween;

// Starts a one-second move in its first frame callback and notes where the object is in the
// after-frame callback of the same frame.
class Mover : public Component {
  public:
    PLATFORM_TYPE()
    void update() override {
        // The flag keeps this to one tween; without it every frame would start another move from
        // wherever the object had got to.
        if (!started_) moveTo(transform(), {1, 0, 0}, 1).setEase(Ease::Linear);
        started_ = true;
    }
    void lateUpdate() override { seenInLateUpdate = transform().position().x; }
    float seenInLateUpdate = -1;

  private:
    bool started_ = false;
};

// The info is a function-local static, built on the first call, and later calls return a reference
// to the same object.
const TypeInfo& Mover::type() {
    static const TypeInfo info = makeType<Mover, Component>("TweenTestMover");
    return info;
}

class TweensInAWorld : public testing::Test {
  protected:
    // The subsystem goes in before a test makes its first tween, because a shortcut called with no
    // tween system logs and returns a dead handle.
    TweensInAWorld() { world.addSubsystem(std::make_unique<TweenSubsystem>()); }
    World world;
};

TEST_F(TweensInAWorld, ATweenMadeInAFrameCallbackGetsThatWholeFrameBeforeTheAfterFrameCallbacks) {
    Mover& mover = world.createObject("Mover").addComponent<Mover>();
    // The tween is made in update() and has already moved 0.1 when lateUpdate() reads x, so the
    // tween step must run between the two callbacks with the full frame time.
    world.step(1, 0.1f);
    EXPECT_FLOAT_EQ(mover.seenInLateUpdate, 0.1f);
    world.step(4, 0.1f);
    EXPECT_FLOAT_EQ(mover.transform().position().x, 0.5f);
}

TEST_F(TweensInAWorld, UnscaledTweensKeepRunningAtTimeScaleZero) {
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B");
    moveTo(a.transform(), {1, 0, 0}, 1).setEase(Ease::Linear);
    moveTo(b.transform(), {1, 0, 0}, 1).setEase(Ease::Linear).setUnscaled();
    // Scaled time stands still from here, so a must be at exactly 0, while b gathers five real
    // steps of 0.1 and is compared with a tolerance for the float sums.
    world.time().timeScale = 0;
    world.step(5, 0.1f);
    EXPECT_EQ(a.transform().position().x, 0);
    EXPECT_NEAR(b.transform().position().x, 0.5f, 1e-5);
}

TEST_F(TweensInAWorld, UnscaledTweensIgnoreTheFrameClamp) {
    GameObject& a = world.createObject("A");
    GameObject& b = world.createObject("B");
    moveTo(a.transform(), {1, 0, 0}, 1).setEase(Ease::Linear);
    moveTo(b.transform(), {1, 0, 0}, 1).setEase(Ease::Linear).setUnscaled();
    world.step(1, 0.5f);  // scaled time is clamped to 1/3
    EXPECT_NEAR(a.transform().position().x, 1.0f / 3, 1e-5);
    EXPECT_NEAR(b.transform().position().x, 0.5f, 1e-5);
}

TEST_F(TweensInAWorld, TweensOnADestroyedObjectGoWithoutRunning) {
    GameObject& doomed = world.createObject("Doomed");
    // The child hangs under the doomed transform, so destroying the parent must end the child's
    // tween too.
    GameObject& child = world.createObject("Child", &doomed.transform());
    int calls = 0;
    // One counter serves the update, kill and complete callbacks, so a kill or completion reported
    // after the destroy would push it past before + 1.
    auto own =
        scaleTo(doomed.transform(), 2.0f, 1).onUpdate([&] { ++calls; }).onKill([&] { ++calls; });
    auto childs = moveLocalTo(child.transform(), {0, 1, 0}, 1).onComplete([&] { ++calls; });
    world.step(1);
    const int before = calls;
    world.destroy(doomed);
    world.step(120);
    EXPECT_EQ(calls, before + 1);  // the frame of the destroy still updates; nothing after
    EXPECT_FALSE(own.isActive());
    EXPECT_FALSE(childs.isActive());
}

TEST_F(TweensInAWorld, KillByTargetFindsTheTweensOfAComponent) {
    GameObject& o = world.createObject("O");
    bool completed = false;
    moveTo(o.transform(), {0, 0, 5}, 1).onComplete([&] { completed = true; });
    world.step(2);
    EXPECT_EQ(tweensOf(o.transform()), 1);
    // With true the tween first jumps to its end and fires onComplete; the return value is the
    // number of tweens killed.
    EXPECT_EQ(killTweensOf(o.transform(), true), 1);
    EXPECT_TRUE(completed);
    EXPECT_EQ(o.transform().position().z, 5);
}

TEST_F(TweensInAWorld, KillingByASceneObjectTakesTheTweensOfItsComponents) {
    GameObject& spinner = world.createObject("Spinner");
    GameObject& other = world.createObject("Other");
    rotateLocalTo(spinner.transform(), {0, 0, -359.5f}, 3, RotateMode::FullAngle);
    scaleTo(spinner.transform(), 2.0f, 1);
    auto kept = scaleTo(other.transform(), 2.0f, 1);
    // Both tweens were made on the transform, yet asking by the game object counts them as well.
    EXPECT_EQ(tweensOf(spinner), 2);
    EXPECT_EQ(killTweensOf(spinner), 2);
    EXPECT_EQ(tweensOf(spinner.transform()), 0);
    EXPECT_TRUE(kept.isActive());
}

}  // namespace
