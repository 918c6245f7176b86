/*
 * Builds the sample screen from the source tree's resources and drives it with simulated touches.
 * The constructor fills the fixture's world; the test then finds controls by scene path and
 * presses where the interface places them. Its steps share one world, so each starts from the
 * state the last one left.
 */
#include "UiFixture.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Slider.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/UiTypes.h"

using namespace uitest;

namespace {

// The sample screen as authored: it loads without a problem and its controls work by touch.
class SampleScreen : public UiFixture {
  protected:
    SampleScreen() : resources(world) {
        registerUiTypes();
        resources.addRoot(VANTOREL_SOURCE_DIR "/resources");
        const auto scene = resources.readJson("UI/SampleScreen");
        if (scene) resources.buildSceneObjects(*scene, "UI/SampleScreen");
        world.step(2);
    }
    template <class T>
    T& component(const char* path) {
        GameObject* o = world.find(path);
        EXPECT_NE(o, nullptr) << path;
        return *o->getComponent<T>();
    }
    Vec2 at(const char* path) { return ui.screenPointOf(*world.find(path)).value(); }
    // Each pointer call steps one frame, so press and release arrive in separate frames.
    void tap(Vec2 p) {
        pointer(p, true);
        pointer(p, false);
    }
    // Declared before resources, so it is already capturing when the constructor body loads the
    // scene.
    LogCapture log;
    Resources resources;
};

TEST_F(SampleScreen, LoadsCleanlyAndItsControlsAnswerTouches) {
    // The streamed front() runs only when the check fails, so never on an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    auto& health = component<Slider>("/Canvas/Health/Track");
    EXPECT_FLOAT_EQ(health.value(), 70);
    EXPECT_EQ(component<Image>("/Canvas/TopBar/Kills/Skull0").sheet()->count(), 16);

    tap(at("/Canvas/WinCard/Retry"));  // its group is not interactable
    EXPECT_FLOAT_EQ(health.value(), 70);
    tap(at("/Canvas/WinCard/Continue"));  // bound in the scene to the slider's SetValue(100)
    EXPECT_FLOAT_EQ(health.value(), 100);

    auto& bar = component<ScrollView>("/Canvas/WeaponBar");
    const Vec2 from = at("/Canvas/WeaponBar");
    pointer(from, true);
    // Eight moves of 30 pixels end 240 left, where the release happens.
    for (int i = 1; i <= 8; ++i) pointer(from - Vec2(30.0f * float(i), 0), true);
    pointer(from - Vec2(240, 0), false);
    EXPECT_GT(bar.horizontalNormalizedPosition(), 0.0f);

    auto& stick = component<TouchJoystick>("/Canvas/JoystickZone");
    const Vec2 down = at("/Canvas/JoystickZone");
    pointer(down, true);
    // Screen y grows downwards, so -400 is an upward push, which the stick reports as +1.
    pointer(down + Vec2(0, -400), true);
    EXPECT_TRUE(world.find("/Canvas/JoystickZone/Base")->activeSelf());
    expectVec(stick.direction(), {0, 1});
    pointer(down, false);
}

}  // namespace
