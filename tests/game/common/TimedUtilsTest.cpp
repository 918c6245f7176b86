/*
 * Steps a real world through frames of fixed length and compares what the timed helpers leave
 * behind with values worked out from the frame count. The time scale and shake cases depend on the
 * tween subsystem which the fixture adds, since nothing moves between two checks except through
 * world.step. The rectangle case needs no stepping and reads sizes and overlaps straight from a
 * small UI hierarchy.
 */
#include <gtest/gtest.h>

#include "game/common/CameraExtensions.h"
#include "game/common/UIElementExtensions.h"
#include "game/common/Utils.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/RectTransform.h"

using namespace Vantorel;
using platform::Vec3;

namespace {
class TimedUtils : public ::testing::Test {
protected:
    // The world member is constructed before this body runs, although it is declared below.
    // ChangeTimeScale is handed no world, yet its effect is read from this one, so the fixture's
    // world has to be alive when it is called.
    TimedUtils() { world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>()); }
    platform::World world;
};
}  // namespace

TEST_F(TimedUtils, TimeScaleTweenRunsInRealTimeAndScalesThePhysicsStep) {
    Utils::ChangeTimeScale(0.5f, 1.0f, 0);
    // 30 frames are 0.5 s, half the tween: 1 - 0.5 * 0.5 = 0.75. One frame moves the scale by
    // about 0.008, so the tolerance spans two frames.
    world.step(30, 1.0f / 60);
    EXPECT_NEAR(world.time().timeScale, 0.75f, 0.02f);
    world.step(31, 1.0f / 60);
    EXPECT_FLOAT_EQ(world.time().timeScale, 0.5f);
    EXPECT_FLOAT_EQ(world.time().fixedDeltaTime, 0.01f);

    // A second call stops the first where it stood and starts from the scale of that moment.
    Utils::ChangeTimeScale(0, 1.0f, 0);
    world.step(30, 1.0f / 60);
    const float midway = world.time().timeScale;
    Utils::ChangeTimeScale(1, 1.0f, 0);
    // With the first tween still running towards 0, the scale could be pulled back below midway.
    world.step(1, 1.0f / 60);
    EXPECT_GT(world.time().timeScale, midway);
    world.step(60, 1.0f / 60);
    EXPECT_FLOAT_EQ(world.time().timeScale, 1.0f) << "real time, so it reached the end even through scale 0";
}

TEST_F(TimedUtils, ShakeKicksSwingsAndComesBackToRest) {
    auto& cam = world.createObject("Cam").addComponent<platform::render::Camera>();
    cam.transform().setLocalEulerAngles({40, 0, 0});
    CameraExtensions::Shake(cam, {0, 1, 0}, 0.5f);
    EXPECT_NEAR(cam.transform().localEulerAngles().y, 0.5f, 1e-3f);
    world.step(12, 1.0f / 60);  // 0.2 s: the 0.1 s swing is over
    const Vec3 e = cam.transform().localEulerAngles();
    EXPECT_NEAR(e.x, 40, 1e-3f);
    EXPECT_NEAR(std::fmod(e.y + 360, 360.0f), 0, 1e-3f);

    // A shake during a shake takes the shaken rotation as its rest.
    CameraExtensions::Shake(cam, {0, 1, 0}, 0.5f);
    // Two frames are 0.033 s, well inside the 0.1 s swing, so y is still displaced when the next
    // shake begins.
    world.step(2, 1.0f / 60);
    const float shaken = cam.transform().localEulerAngles().y;
    CameraExtensions::Shake(cam, {0, 1, 0}, 0.5f);
    world.step(12, 1.0f / 60);
    EXPECT_NEAR(cam.transform().localEulerAngles().y, shaken, 1e-3f);
}

TEST_F(TimedUtils, RectanglesOverlapStrictly) {
    auto& panel = world.createObject("Panel").addComponent<platform::ui::RectTransform>();
    panel.setSizeDelta({1000, 1000});
    auto rect = [&](const char* name, platform::Vec2 pos, platform::Vec2 size) -> platform::ui::RectTransform& {
        auto& r = world.createObject(name, &panel.transform()).addComponent<platform::ui::RectTransform>();
        r.setSizeDelta(size);
        r.setAnchoredPosition(pos);
        return r;
    };
    // B is offset by half of A's size on both axes, which leaves a shared area of 50 by 50.
    auto& a = rect("A", {0, 0}, {100, 100});
    auto& b = rect("B", {50, 50}, {100, 100});
    auto& c = rect("C", {100, 0}, {100, 100});  // touches A's edge only
    EXPECT_TRUE(UIElementExtensions::Overlaps(a, b));
    EXPECT_FALSE(UIElementExtensions::Overlaps(a, c));
    const WorldRectF r = UIElementExtensions::WorldRect(a);
    EXPECT_FLOAT_EQ(r.width, 100);
    a.transform().setLocalScale({2, 2, 1});
    EXPECT_FLOAT_EQ(UIElementExtensions::WorldRect(a).width, 200) << "the world scale counts";
}
