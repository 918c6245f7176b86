/*
 * Checks how the small on-screen components behave over time: billboards, sprite and button
 * animation, scrolling textures, the frame counter, the figure-eight motion, the gray view and
 * adaptive quality. Tests build objects in the fixture's own world, set component fields from
 * JSON, step the world by chosen frame times and then read transforms, images, text or the quality
 * level. The number of steps times the frame time is the clock, so a changed frame time shifts
 * what an expectation sees. Two helper components, one counting calls and one moving its object,
 * are registered beside the game's types so that reflection knows them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/common/ButtonAnimator.h"
#include "game/common/DynamicGraphicsQuality.h"
#include "game/common/FPSCounter.h"
#include "game/common/FaceTowardsCamera.h"
#include "game/common/GrayScalePost.h"
#include "game/common/InfinityPattern.h"
#include "game/common/ScrollingUVs.h"
#include "game/common/SpriteAnimator.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/Screen.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/Button.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace Vantorel;
using platform::GameObject;
using platform::Json;
using platform::Vec3;

namespace {

// A designer's action for a button: counts the times it ran.
class Counter final : public platform::Component {
  public:
    PLATFORM_TYPE()
    int count = 0;
    // Reached by its name through the type's method table when a button's event runs, not called
    // directly by a test.
    void Hit() { ++count; }
};

// Moves its object one unit along x every frame, in the frame step.
class Mover final : public platform::Component {
  public:
    PLATFORM_TYPE()
    void update() override { transform().setPosition(transform().position() + Vec3(1, 0, 0)); }
};

}  // namespace

// The static is built on the first call and lives to the end of the program, so the reference
// handed out stays valid.
const platform::TypeInfo& Counter::type() {
    // The name given here is the one the button test writes in its event's "method" field; the two
    // have to stay the same.
    static const platform::TypeInfo info = platform::makeType<Counter, platform::Component>(
        "Counter", {}, {platform::method("Hit", &Counter::Hit)});
    return info;
}
const platform::TypeInfo& Mover::type() {
    static const platform::TypeInfo info =
        platform::makeType<Mover, platform::Component>("Mover", {});
    return info;
}

namespace {

// A hundred of these frames make one second, so 5 frames are 0.05 s.
constexpr float kFrame = 0.01f;

class PresentationTest : public ::testing::Test {
  protected:
    // gtest makes a new fixture for each test, so every test has its own world, while the type
    // registration runs again each time. The members below are initialised before this body, which
    // is why it can already use the world and the resources.
    PresentationTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        platform::TypeRegistry::add<Counter>();
        platform::TypeRegistry::add<Mover>();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
    }

    // Adds the component and then fills its reflected fields, so the values arrive after
    // construction but before the next step. A problem while reading fails the test, yet the
    // component is still returned and the test goes on. Where a component must not begin before
    // its fields are set, the caller keeps the object inactive around this call.
    template <class T>
    T& withFields(GameObject& o, const Json& values) {
        T& c = o.addComponent<T>();
        platform::LoadContext ctx("test");
        platform::readFields(T::type(), &c, values, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        return c;
    }

    // Declared before the resources because members are initialised in this order and the
    // resources are built from the world.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
};

// An object's own forward is +z; the billboard tests compare it with the direction from the camera
// to the bar.
Vec3 forwardOf(const platform::Transform& t) {
    return t.rotation() * Vec3(0, 0, 1);
}

}  // namespace

TEST_F(PresentationTest, BillboardFacesAwayFromTheCameraInItsLoop) {
    struct Case {
        const char* loop;
        bool facesMovedCamera;  // after a frame in which the camera moved in the frame step
    };
    // The mover runs before the billboard in the frame step, so only a turn after every frame
    // step (or the next physics step) sees where the camera went; the order is the creation order.
    const Case cases[] = {{"PerFrame", true}, {"AfterFrame", true}, {"PerPhysicsStep", false}};
    for (const Case& c : cases) {
        GameObject& camera = world.createObject("Camera");
        camera.addComponent<platform::render::Camera>();
        camera.transform().setPosition({0, 10, -10});
        camera.addComponent<Mover>();
        GameObject& bar = world.createObject("Bar");
        bar.transform().setPosition({0, 2, 0});
        // The camera is given by its path, so it has to exist under this name by now.
        withFields<FaceTowardsCamera>(bar, {{"_camera", "/Camera"}, {"_loopType", c.loop}});
        world.step(1, 0.005f);  // shorter than a physics step: no physics step this frame
        const Vec3 away =
            glm::normalize(bar.transform().position() - camera.transform().position());
        // The cosine of the angle between the two directions. The camera goes from x 0 to x 1, so
        // a bar still turned from its old place would score about 0.997 and a bar never turned
        // about 0.78; the 0.999 limit below lies above both.
        const float along = glm::dot(forwardOf(bar.transform()), away);
        if (c.facesMovedCamera) {
            EXPECT_NEAR(along, 1, 1e-4f) << c.loop;
        } else {
            EXPECT_LT(along, 0.999f) << c.loop;
        }
        // The next case makes objects of the same names and finds its camera by path, so this pair
        // has to leave the world first.
        world.destroy(camera);
        world.destroy(bar);
        world.step(1, 0.005f);
    }
}

// Each case changes one thing a turn towards the camera is made of, after a frame that turned
// the bar already: the bar must face the camera again, level with its up.
TEST_F(PresentationTest, BillboardTurnsAgainWhateverMovedSinceItsLastTurn) {
    GameObject& camera = world.createObject("Camera");
    camera.addComponent<platform::render::Camera>();
    camera.transform().setPosition({0, 10, -10});
    GameObject& holder = world.createObject("Holder");
    GameObject& bar = world.createObject("Bar", &holder.transform());
    bar.transform().setLocalPosition({0, 2, 0});
    withFields<FaceTowardsCamera>(bar, {{"_camera", "/Camera"}, {"_loopType", "AfterFrame"}});
    platform::Transform& c = camera.transform();
    platform::Transform& h = holder.transform();
    // The changes add up: none is undone, so each case starts from the pose the earlier ones left.
    const struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {{"nothing", [] {}},
                 {"the camera moved",
                  [&] {
                      c.setPosition({3, 10, -10});
                  }},
                 {"the camera rolled",
                  [&] {
                      // Leaves the direction to the bar as it was and tilts only the camera's up,
                      // which the bar has to take over.
                      c.setRotation(platform::euler({0, 0, 30}));
                  }},
                 {"the holder moved",
                  [&] {
                      h.setPosition({-2, 0, 4});
                  }},
                 {"the holder turned",
                  [&] {
                      h.setRotation(platform::euler({0, 50, 0}));
                  }},
                 {"the bar was turned", [&] {
                      bar.transform().setLocalRotation(platform::euler({10, 20, 30}));
                  }}};
    // Gives the bar its first turn, so that every case below tests a later one, including the case
    // where nothing changed.
    world.step(1, kFrame);
    for (const Case& k : cases) {
        k.change();
        world.step(1, kFrame);
        const Vec3 away = glm::normalize(bar.transform().position() - c.position());
        const platform::Quat facing = platform::lookRotation(away, c.rotation() * Vec3(0, 1, 0));
        // A quaternion and its negative are the same rotation, hence the absolute value. The dot
        // is the cosine of half the angle between the two, so the tolerance lets through about
        // half a degree.
        EXPECT_NEAR(std::abs(glm::dot(bar.transform().rotation(), facing)), 1, 1e-5f) << k.what;
    }
}

TEST_F(PresentationTest, BillboardUnderARootCancelsTheRootsTurn) {
    struct Case {
        Vec3 rootEuler, expected;
    };
    // The expected local angles are the root's negated, with x and z changing places: 10 about the
    // root's x becomes 350 about the bar's z, and 30 about its z becomes 330 about the bar's x.
    const Case cases[] = {
        {{0, 90, 0}, {0, 270, 0}}, {{10, 0, 0}, {0, 0, 350}}, {{0, 0, 30}, {330, 0, 0}}};
    for (const Case& c : cases) {
        GameObject& root = world.createObject("Root");
        root.transform().setLocalEulerAngles(c.rootEuler);
        GameObject& bar = world.createObject("Bar", &root.transform());
        withFields<FaceTowardsCamera>(bar, {{"_rootObject", "/Root"}, {"_camera", "/Root"}});
        world.step(1, kFrame);
        const Vec3 e = bar.transform().localEulerAngles();
        // Adding 360 before the remainder puts negative angles into the same range as the expected
        // ones, so -90 and 270 compare equal.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(std::fmod(e[i] + 360.0f, 360.0f), c.expected[i], 1e-2f)
                << c.rootEuler.x << " " << c.rootEuler.y << " " << c.rootEuler.z << " axis " << i;
        world.destroy(root);
        world.step(1, kFrame);
    }
}

TEST_F(PresentationTest, SpriteAnimationShowsEachFrameThenPausesAndStartsOver) {
    platform::Random::initState(3);
    GameObject& o = world.createObject("Flame");
    o.addComponent<platform::ui::RectTransform>();
    o.addComponent<platform::ui::Image>();
    // Inactive until the fields are set, so the animator first becomes active with its image,
    // sheet and speed in place.
    o.setActive(false);
    withFields<SpriteAnimator>(o, {{"_targetImage", "/Flame"},
                                   {"_sheet", {{"asset", "UI/Icons"}}},
                                   {"_sprites", {0, 1, 2, 3, 4, 5, 6, 7}},
                                   {"_speed", 10},
                                   {"_delay", 0.5}});
    o.setActive(true);
    auto* image = o.getComponent<platform::ui::Image>();
    struct Run {
        int sprite;
        float seconds;
    };
    // The frames are folded into runs of the same sprite with the time each was shown. The pause
    // makes no run of its own, since the image keeps the last sprite and only lengthens that run.
    std::vector<Run> runs;
    // Three seconds. One cycle is 8 sprites of 0.1 s and a pause of 0.5 s, 1.3 s in all, so a
    // partial first cycle, a full one and the start of the next fit in.
    for (int frame = 0; frame < 300; ++frame) {
        if (runs.empty() || runs.back().sprite != image->sprite())
            runs.push_back({image->sprite(), 0});
        runs.back().seconds += kFrame;
        world.step(1, kFrame);
    }
    // The first run starts at a drawn frame; from the first full run on, 0..7 for 0.1 s each,
    // the last one also holding through the pause.
    size_t i = 0;
    while (i < runs.size() && runs[i].sprite != 0) ++i;
    // An ASSERT because the checks below index up to the ninth run from here, which would be past
    // the end of a shorter list.
    ASSERT_LT(i + 8, runs.size());
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(runs[i + size_t(k)].sprite, k);
        EXPECT_NEAR(runs[i + size_t(k)].seconds, k == 7 ? 0.6f : 0.1f, 0.025f) << k;
    }
    EXPECT_EQ(runs[i + 8].sprite, 0) << "starts again at the first sprite";
}

// Copies start out of step, yet the game's random sequence goes on as if they were not there.
TEST_F(PresentationTest, SpriteAnimationsStartOutOfStepWithoutDrawingFromTheGamesSequence) {
    platform::Random::initState(5);
    const platform::Random::State before = platform::Random::state();
    std::vector<platform::ui::Image*> images;
    for (int copy = 0; copy < 8; ++copy) {
        // Each copy needs a name of its own, as its image is found by path.
        const std::string name = "Glint" + std::to_string(copy);
        GameObject& o = world.createObject(name);
        o.addComponent<platform::ui::RectTransform>();
        images.push_back(&o.addComponent<platform::ui::Image>());
        o.setActive(false);
        withFields<SpriteAnimator>(o, {{"_targetImage", "/" + name},
                                       {"_sheet", {{"asset", "UI/Icons"}}},
                                       {"_sprites", {0, 1, 2, 3, 4, 5, 6, 7}},
                                       {"_speed", 10}});
        o.setActive(true);
    }
    // Compared after all eight copies became active and before any step, so it covers what
    // activation does. The whole state is compared, which would show even a single draw.
    EXPECT_EQ(platform::Random::state(), before);
    std::vector<int> firsts;
    for (const auto* image : images) firsts.push_back(image->sprite());
    // One copy that differs from the first is enough; several may still share a frame by chance.
    EXPECT_NE(std::count(firsts.begin(), firsts.end(), firsts.front()), long(firsts.size()))
        << "not all copies on one frame";
}

TEST_F(PresentationTest, ButtonPressSqueezesThenActsAndARefusalShakesWithoutActing) {
    struct Case {
        bool canBeClicked;
        bool interactable;  // a control that is not refuses the press itself
        int actionsAt005, actionsAt012;
        float scaleAt005;
    };
    // An accepted press squeezes first and acts later: at 0.05 s the scale is 0.9 and nothing has
    // run, at 0.12 s the action has run once. Both kinds of refusal keep the scale at 1 and never
    // act.
    const Case cases[] = {
        {true, true, 0, 1, 0.9f}, {false, true, 0, 0, 1.0f}, {true, false, 0, 0, 1.0f}};
    for (const Case& c : cases) {
        const bool refused = !c.canBeClicked || !c.interactable;
        GameObject& target = world.createObject("Target");
        auto& counter = target.addComponent<Counter>();
        GameObject& o = world.createObject("Button");
        o.setActive(false);
        o.addComponent<platform::ui::RectTransform>();
        auto& button = o.addComponent<platform::ui::Button>();
        // The event names its target by the counter's packed id and its method by name, so the
        // counter has to be created before the button's fields are read.
        withFields<ButtonAnimator>(
            o, {{"canBeClicked", c.canBeClicked},
                {"_onClickEvents",
                 {{{"target", {{"id", counter.id().packed()}}}, {"method", "Hit"}}}}});
        o.setActive(true);
        button.setInteractable(c.interactable);
        button.press();
        world.step(5, kFrame);
        EXPECT_EQ(counter.count, c.actionsAt005) << c.canBeClicked;
        EXPECT_NEAR(o.transform().localScale().x, c.scaleAt005, 0.02f) << c.canBeClicked;
        if (refused) {
            EXPECT_GT(std::abs(o.transform().localEulerAngles().z), 1) << "shaking";
        }
        // Twelve frames since the press, 0.12 s.
        world.step(7, kFrame);
        EXPECT_EQ(counter.count, c.actionsAt012) << c.canBeClicked;
        // At 0.17 s squeeze and shake must both be over, for accepted and refused presses alike.
        world.step(5, kFrame);
        EXPECT_NEAR(o.transform().localScale().x, 1, 1e-4f);
        // Maps the angle to the range around zero, so that a rest at 359.9995 reads as -0.0005 and
        // not as almost a full turn.
        EXPECT_NEAR(std::fmod(o.transform().localEulerAngles().z + 180, 360.0f) - 180, 0, 1e-3f)
            << "ends upright";
        world.destroy(o);
        world.destroy(target);
        world.step(1, kFrame);
    }
}

TEST_F(PresentationTest, ScrollingTextureMovesByItsRate) {
    struct Case {
        Json rate;
        platform::Vec2 afterOneSecond;
    };
    // A null rate stands for leaving the field out, so the first case checks the component's
    // default of one unit a second along x.
    const Case cases[] = {{Json(), {1, 0}}, {Json::array({0.25, -0.5}), {0.25f, -0.5f}}};
    for (const Case& c : cases) {
        GameObject& o = world.createObject("Shine");
        o.addComponent<platform::render::MeshRenderer>().setSharedMaterial(
            res.load<platform::render::Material>("Materials/White"));
        Json values = Json::object();
        if (!c.rate.is_null()) values["_uvAnimationRate"] = c.rate;
        withFields<ScrollingUVs>(o, values);
        // The component starts in this frame; the second is measured from the offset found after
        // it, so what the first frame adds does not count.
        world.step(1, kFrame);
        platform::render::Material* material =
            o.getComponent<platform::render::MeshRenderer>()->material();
        const platform::Vec2 first = material->textureOffset();
        world.step(100, kFrame);
        // With a rate of 1 the difference must be 1, which also means the offset grows on past 1;
        // wrapped back into 0 to 1, it would show a difference near 0.
        const platform::Vec2 offset = material->textureOffset() - first;
        EXPECT_NEAR(offset.x, c.afterOneSecond.x, 1e-3f);
        EXPECT_NEAR(offset.y, c.afterOneSecond.y, 1e-3f);
        world.destroy(o);
        world.step(1, kFrame);
    }
}

TEST_F(PresentationTest, FrameCounterShowsWholeFramesPerSecond) {
    // The last case is a frame time of zero, which has to give 0 and not a division's infinity.
    // 0.021 s is 47.6 frames a second and shows as 47.
    struct Case {
        float frameTime;
        int fps;
    };
    // Cut towards zero: a 60 Hz frame time, a hair over 1/60 in float, shows 59.
    for (const Case c :
         {Case{1.0f / 60, 59}, Case{0.025f, 40}, Case{0.021f, 47}, Case{0.5f, 2}, Case{0, 0}})
        EXPECT_EQ(FPSCounter::FramesPerSecond(c.frameTime), c.fps) << c.frameTime;
    GameObject& o = world.createObject("Fps");
    o.addComponent<platform::ui::RectTransform>();
    auto& text = o.addComponent<platform::ui::Text>();
    o.addComponent<FPSCounter>();
    // The same figure through the component: frames of 0.025 s give 40.
    world.step(3, 0.025f);
    EXPECT_EQ(text.text(), "FPS: 40");
    EXPECT_FALSE(text.enabled()) << "hidden from players without the developer panel";
}

TEST_F(PresentationTest, FigureEightAroundTheStartPosition) {
    GameObject& o = world.createObject("Wisp");
    o.transform().setLocalPosition({1, 2, 3});
    auto& motion = o.addComponent<InfinityPattern>();
    // The component starts in this frame and may move the object, but the points below are
    // measured from the position set before it was added.
    world.step(1, kFrame);
    struct Case {
        float t;
        Vec3 at;
    };
    // A quarter of the sideways swing, which takes twice as long as the vertical one. The points
    // fit x = 1 + 3 sin(2.5 t) and y = 2 - sin(5 t): at half this time x is about 3.12 and y 1, at
    // the whole of it x is 4 and y is back at 2.
    const float quarter = 3.14159265f / 5;  // sin(t * 5) peaks at t = pi / 10
    for (const Case c :
         {Case{0, {1, 2, 3}}, Case{quarter / 2, {1 + 3 * std::sin(quarter / 4 * 5), 1, 3}},
          Case{quarter, {1 + 3, 2, 3}}}) {
        const Vec3 p = motion.PositionAt(c.t);
        for (int i = 0; i < 3; ++i) EXPECT_NEAR(p[i], c.at[i], 1e-4f) << c.t << " axis " << i;
    }
}

TEST_F(PresentationTest, GrayViewWithoutExcludedLayersMakesNoOverlayCamera) {
    GameObject& camera = world.createObject("Main Camera");
    camera.addComponent<platform::render::Camera>();
    auto& gray =
        withFields<GrayScalePost>(camera, {{"_grayShader", {{"asset", "Shaders/Grayscale"}}}});
    gray.Init();
    EXPECT_NE(gray.material(), nullptr);
    // Neither setting up nor five frames may create the overlay while no excluded layers are
    // given; the direct request below does.
    world.step(5, kFrame);
    EXPECT_EQ(world.find("_Main Camera_GrayScaleTempCamera"), nullptr);
    gray.GetTempCamera();
    GameObject* overlay = world.find("_Main Camera_GrayScaleTempCamera");
    // An ASSERT, since the next check goes through the pointer.
    ASSERT_NE(overlay, nullptr);
    EXPECT_FALSE(overlay->getComponent<platform::render::Camera>()->enabled())
        << "the overlay draws only when asked";
}

namespace {

// Adaptive quality over the shipped quality table (four levels), on a display of a given rate.
class QualityTest : public PresentationTest {
  protected:
    // The display rate, the table and the level are in place before the component is added, so it
    // finds them when it starts. Level 2 leaves room on both sides: the tests see it go down to 1
    // and up to 3.
    DynamicGraphicsQuality& make(int refreshRate, const Json& values = Json::object()) {
        platform::render::Screen::of(world).refreshRate = refreshRate;
        auto& quality = platform::render::QualitySettings::of(world);
        quality.setTable(*res.load<platform::render::QualityTable>("Settings/Quality"));
        quality.setLevel(2);
        GameObject& o = world.createObject("Quality");
        return withFields<DynamicGraphicsQuality>(o, values);
    }
    int level() { return platform::render::QualitySettings::of(world).level(); }
    // Real seconds at a steady frame rate.
    void run(float seconds, int fps) {
        // Whole frames only, with halves rounded up: 20.5 s at 53 frames a second is 1086.5 and
        // becomes 1087 steps.
        world.step(int(std::lround(seconds * float(fps))), 1.0f / float(fps));
    }
};

}  // namespace

TEST_F(QualityTest, TargetFollowsTheDisplayRate) {
    struct Case {
        int refresh, target, actual;
    };
    // The result is the display rate divided by a whole number where that still reaches the
    // target: 144 gives 72, while 90 stays 90 because half of it would be only 45. A display
    // slower than the target sets the rate itself, and a rate of 0 leaves the target as it is.
    const Case cases[] = {{60, 60, 60}, {120, 60, 60}, {144, 60, 72}, {90, 60, 90},
                          {30, 60, 30}, {0, 60, 60},   {50, 60, 50}};
    for (const Case& c : cases) {
        DynamicGraphicsQuality& q = make(c.refresh, {{"_targetFrameRate", c.target}});
        // No case expects -1, so an output left unwritten fails.
        int actual = -1;
        q.CalculateActualFrameRateTargets(actual);
        EXPECT_EQ(actual, c.actual) << c.refresh;
        world.destroy(q.gameObject());
        world.step(1);
    }
}

TEST_F(QualityTest, WindowRatesRoundHalvesToEven) {
    struct Case {
        int frames;
        int rate;
    };
    // Over a window of 2 s, 101 frames are 50.5 and give 50, while 103 are 51.5 and give 52.
    // Always rounding halves up would turn the 101 into 51, and cutting them off would turn the
    // 103 into 51.
    for (const Case c : {Case{101, 50}, Case{103, 52}, Case{100, 50}, Case{99, 50}, Case{97, 48}})
        EXPECT_EQ(DynamicGraphicsQuality::WindowRate(c.frames, 2), c.rate) << c.frames;
}

TEST_F(QualityTest, SlowFramesStepDownFastFramesStepUpAndDestroyRestoresTheStart) {
    DynamicGraphicsQuality& q = make(60);
    platform::LogCapture log;
    run(0.1f, 60);  // the start-up waits three frames
    ASSERT_TRUE(q.IsRunning());
    // Each stretch of 20 s is long enough for one change of level; the climb from 1 to 3 below
    // takes two of them.
    run(20, 30);  // an average of 30 is below 60 - 10
    EXPECT_EQ(level(), 1);
    EXPECT_EQ(log.count("Decrease quality level"), 1);
    run(20, 30);
    EXPECT_EQ(level(), 1) << "never below the minimum";
    run(20, 60);
    EXPECT_EQ(level(), 2);
    run(20, 60);
    EXPECT_EQ(level(), 3);
    run(20, 60);
    EXPECT_EQ(level(), 3) << "never above the maximum";
    // Three fast stretches but two messages: at the maximum nothing is changed or logged.
    EXPECT_EQ(log.count("Increase quality level"), 2);
    world.destroy(q.gameObject());
    world.step(1);
    // The level stood at 3 just before, so this 2 comes from the destruction and not from the last
    // decision.
    EXPECT_EQ(level(), 2) << "the level found at start is back";
}

TEST_F(QualityTest, AnAverageExactlyAtTheLimitKeepsTheLevel) {
    DynamicGraphicsQuality& q = make(60);
    run(0.1f, 60);
    ASSERT_TRUE(q.IsRunning());
    // 50 is exactly 60 - 10. Only an average below that lowers the level, and 50 is not enough to
    // raise it either.
    run(20, 50);
    EXPECT_EQ(level(), 2);
    // A rate of 53 does raise the level although it is under the target of 60, so the limit for
    // going up lies above 50 and no higher than 53. The extra half second makes up for the window
    // that began at the old rate.
    run(20.5f, 53);  // the first window of this decision still holds frames at 50
    EXPECT_EQ(level(), 3);
}
