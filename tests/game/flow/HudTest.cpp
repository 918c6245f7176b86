/*
 * Tests the level interface pieces: progress bar, kill counter, boss banner, toasts and countdown.
 * A test creates the objects a component refers to, builds the component with make, calls it as
 * the game would, then steps the world so that tweens and timers move. Time is cut into fixed
 * frames, which lets the checks look at exact moments inside an animation. The order matters:
 * objects named by path must exist before make reads the fields.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/flow/BossLevelBanner.h"
#include "game/flow/CountdownTimer.h"
#include "game/flow/KillCountText.h"
#include "game/flow/LevelProgressBar.h"
#include "game/flow/TextToast.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"

using namespace Vantorel;
using platform::Json;

namespace {

class HudTest : public ::testing::Test {
  protected:
    HudTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        // Tweens move when the world is stepped; without this subsystem the animated values would
        // stay where they began.
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
    }

    // Adds T to a new inactive object, reads its designer values, then activates it.
    template <class T>
    T& make(const char* name, const Json& values, platform::Transform* parent = nullptr) {
        platform::GameObject& o = world.createObject(name, parent);
        // Inactive until its fields are read, so that the component starts with the designer
        // values and not with defaults.
        o.setActive(false);
        T& component = o.addComponent<T>();
        platform::LoadContext ctx("test");
        platform::readFields(T::type(), &component, values, ctx);
        EXPECT_FALSE(ctx.hadProblems()) << name;
        o.setActive(true);
        return component;
    }

    platform::ui::RectTransform& rect(const char* name, platform::Vec2 at,
                                      platform::Transform* parent = nullptr) {
        auto& r = world.createObject(name, parent).addComponent<platform::ui::RectTransform>();
        r.setAnchoredPosition(at);
        return r;
    }

    // Whole frames of 0.01 s, so timelines are checked to the hundredth of a second.
    void advance(float seconds) { world.step(int(std::lround(seconds * 100)), 0.01f); }

    // Declared before res, which is created from it and refers to a service it holds.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
};

}  // namespace

TEST_F(HudTest, ProgressBarShowsBothNumbersAndStopsAfterTheFinalFill) {
    auto& slider = world.createObject("Slider").addComponent<platform::ui::Slider>();
    world.createObject("Current").addComponent<platform::ui::Text>();
    world.createObject("Next").addComponent<platform::ui::Text>();
    auto& bar = make<LevelProgressBar>("Bar", {{"_progressSlider", "/Slider"},
                                               {"_currentLevelNumber", "/Current"},
                                               {"_nextLevelNumber", "/Next"},
                                               {"_levelNumberPrefix", "AREA "}});
    bar.InitProgressBar(7);
    EXPECT_EQ(world.find("/Current")->getComponent<platform::ui::Text>()->text(), "AREA 7");
    EXPECT_EQ(world.find("/Next")->getComponent<platform::ui::Text>()->text(), "AREA 8");

    // An update before SetProgressBarValues has no range to work with and must leave the slider
    // alone.
    bar.UpdateProgressBar(0.5f);
    advance(0.2f);
    EXPECT_FLOAT_EQ(slider.value(), 0) << "no range set yet: nothing moves";
    bar.SetProgressBarValues(0, 10);
    // The fill towards 4 takes 0.1 s, so after 0.05 s the slider stands at 2. The next 0.06 s let
    // it finish before another update comes.
    bar.UpdateProgressBar(4);
    advance(0.05f);
    EXPECT_NEAR(slider.value(), 2, 0.01f) << "linear over 0.1 s";
    advance(0.06f);
    // A value of -1 asks for the final fill: the slider runs to the end of its range, 10, and the
    // bar then ignores the update to 3.
    bar.UpdateProgressBar(-1);
    advance(0.11f);
    EXPECT_FLOAT_EQ(slider.value(), 10);
    bar.UpdateProgressBar(3);
    advance(0.11f);
    EXPECT_FLOAT_EQ(slider.value(), 10) << "later updates are ignored";
}

TEST_F(HudTest, EachKillTurnsTheNextSkullAndExtraKillsDoNothing) {
    auto& kills =
        make<KillCountText>("Kills", {{"_skullIconTemplate", {{"asset", "Prefabs/UI/SkullIcon"}}},
                                      {"_deadSkullSheet", {{"asset", "UI/Icons"}}},
                                      {"_deadSkull", 1}});
    kills.SetKillIcons(3);
    ASSERT_EQ(kills.skullIcons().size(), 3u);
    // Four kills on three icons: the last finds no skull left to turn, and the count stays at 3.
    for (int kill = 0; kill < 4; ++kill) kills.KilledEnemy();
    EXPECT_EQ(kills.killedCount, 3);
    for (const SkullIcon& icon : kills.skullIcons()) {
        // The sprite is the index given as _deadSkull, not a separate image.
        EXPECT_EQ(icon.iconImage->sprite(), 1);
        EXPECT_TRUE(icon.childObject->activeSelf());
        EXPECT_EQ(&icon.iconRect->gameObject().transform().parent()->gameObject(),
                  &kills.gameObject());
    }
    // The kills fell at one moment, so the pop is at its peak of 1.5 after 0.15 s; 0.16 s more
    // makes 0.31 s, just past its end.
    advance(0.15f);
    EXPECT_NEAR(kills.skullIcons()[0].iconRect->transform().localScale().x, 1.5f, 0.01f)
        << "popped out";
    advance(0.16f);
    EXPECT_FLOAT_EQ(kills.skullIcons()[0].iconRect->transform().localScale().x, 1)
        << "and back after 0.3 s";
    EXPECT_FLOAT_EQ(kills.skullIcons()[0].childObject->transform().localScale().x, 1)
        << "the cross settled";
}

TEST_F(HudTest, BossBannerTimelineEndsWithThePanelOffBeforeTheCallback) {
    platform::GameObject& panel = world.createObject("Panel");
    panel.setActive(false);
    // The band's position given here is its resting place: it arrives at 300 from 600, passing 450
    // half way. The texts' x of 0 is likewise where they stop after sliding in from the sides.
    auto& topText = rect("TopText", {0, 50}, &panel.transform());
    auto& bottomText = rect("BottomText", {0, -50}, &panel.transform());
    auto& topBand = rect("TopBand", {0, 300}, &panel.transform());
    rect("BottomBand", {0, -300}, &panel.transform());
    auto& banner = make<BossLevelBanner>("Banner", {{"_bossMainPanel", "/Panel"},
                                                    {"_bossTopText", "/Panel/TopText"},
                                                    {"_bossBottomText", "/Panel/BottomText"},
                                                    {"_bossTopPanel", "/Panel/TopBand"},
                                                    {"_bossBottomPanel", "/Panel/BottomBand"}});
    platform::LogCapture log;
    int calls = 0;
    // Starts as true, so the last check passes only if the callback ran and found the panel off.
    bool panelActiveAtCallback = true;
    banner.ShowIndicator([&] {
        ++calls;
        panelActiveAtCallback = panel.activeSelf();
    });
    EXPECT_TRUE(log.contains("Showing indicator"));
    EXPECT_TRUE(panel.activeSelf());
    // No frame has run yet: ShowIndicator itself moves the texts off to the sides, so they are not
    // seen at their resting place first.
    EXPECT_FLOAT_EQ(topText.anchoredPosition().x, -1000);
    EXPECT_FLOAT_EQ(bottomText.anchoredPosition().x, 1000);

    // NAN marks moments when the texts are sliding out and their exact x is not checked; the
    // direction they leave in is checked after the loop.
    struct Check {
        float at;
        float topBandY, topTextX, bottomTextX;
    };
    // Bands in 0-0.2, texts in 0.2-0.8, hold to 1.3, texts out 1.3-1.9, bands out 1.6-1.8.
    const Check checks[] = {{0.10f, 450, -1000, 1000}, {0.20f, 300, -1000, 1000},
                            {0.80f, 300, 0, 0},        {1.30f, 300, 0, 0},
                            {1.60f, 300, NAN, NAN},    {1.70f, 450, NAN, NAN},
                            {1.80f, 600, NAN, NAN},    {1.89f, 600, NAN, NAN}};
    float now = 0;
    for (const Check& c : checks) {
        // The table holds times since ShowIndicator, so the world is stepped by the difference.
        // Rounding to whole frames in advance keeps small float errors from losing a frame.
        advance(c.at - now);
        now = c.at;
        EXPECT_NEAR(topBand.anchoredPosition().y, c.topBandY, 1) << "at " << c.at;
        if (!std::isnan(c.topTextX)) {
            EXPECT_NEAR(topText.anchoredPosition().x, c.topTextX, 1) << "at " << c.at;
            EXPECT_NEAR(bottomText.anchoredPosition().x, c.bottomTextX, 1) << "at " << c.at;
        }
    }
    EXPECT_EQ(calls, 0) << "nothing before 1.9 s";
    EXPECT_GT(topText.anchoredPosition().x, 500) << "the top text leaves to the right";
    EXPECT_LT(bottomText.anchoredPosition().x, -500) << "the bottom text leaves to the left";
    // From 1.89 s to 1.91 s, across the end of the timeline at 1.9 s.
    advance(0.02f);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(panelActiveAtCallback);
}

TEST_F(HudTest, ToastsShownInQuickSuccessionRunTheirOwnTweensAndRemoveThemselves) {
    platform::GameObject* templ = res.loadPrefab("Prefabs/UI/Toast");
    ASSERT_NE(templ, nullptr);
    auto& first = world.instantiate(*templ->getComponent<TextToast>());
    first.Init("Health Is Full", 1);
    advance(0.3f);
    auto& second = world.instantiate(*templ->getComponent<TextToast>());
    second.Init("Health Is Full", 1);
    // The toasts destroy themselves, which would leave plain references dangling; a Ref turns
    // false instead and can be tested.
    const platform::Ref<platform::GameObject> a(&first.gameObject()), b(&second.gameObject());
    // The first toast is now 0.5 s old and the second 0.2 s, so the first has grown further.
    advance(0.2f);
    const auto scaleOf = [](const platform::Ref<platform::GameObject>& toast) {
        return toast->child(0).transform().localScale().x;
    };
    EXPECT_GT(scaleOf(a), scaleOf(b)) << "each toast grows on its own clock";
    EXPECT_GT(scaleOf(b), 0);
    // Brings the ages to 1.02 s and 0.72 s: the first has passed its one second, the second is
    // partly faded. Another 0.3 s takes the second to 1.02 s as well.
    advance(0.52f);
    EXPECT_FALSE(a) << "the first is gone after its second";
    ASSERT_TRUE(b);
    EXPECT_NEAR(b->getComponent<platform::ui::CanvasGroup>()->alpha(), 0.6f, 0.05f);
    advance(0.3f);
    EXPECT_FALSE(b);
}

TEST_F(HudTest, CountdownShowsTheTimeLeftRaisedToTheNextSecond) {
    world.createObject("Timer").addComponent<platform::ui::Text>();
    auto& timer = make<CountdownTimer>("Countdown", {{"_timerText", "/Timer"}});
    const auto shown = [&] {
        return world.find("/Timer")->getComponent<platform::ui::Text>()->text();
    };
    // The display adds one second and drops the fraction, which is not plain rounding up: 61 shows
    // as 62 seconds, 01 : 02, while 59.2 becomes 60 and shows as 01 : 00.
    const std::pair<float, const char*> cases[] = {{179.5f, "EXTRACTION TIME\n 03 : 00"},
                                                   {61, "EXTRACTION TIME\n 01 : 02"},
                                                   {0.5f, "EXTRACTION TIME\n 00 : 01"},
                                                   {59.2f, "EXTRACTION TIME\n 01 : 00"}};
    for (const auto& [left, text] : cases) {
        timer.UpdateTimer(left);
        EXPECT_EQ(shown(), text) << left;
    }
}

TEST_F(HudTest, CountdownRunsDownOnceRaisingItsEventInTheWindowAndStopsAtZero) {
    world.createObject("Timer").addComponent<platform::ui::Text>();
    auto& timer =
        make<CountdownTimer>("Countdown", {{"_timerText", "/Timer"}, {"timeToSet", 2.0f / 60}});
    int raised = 0;
    timer.OnOneMinuteRemaining.subscribe([&] { ++raised; });
    platform::LogCapture log;
    world.step(1, 0.03f);
    EXPECT_TRUE(timer.timerOn);
    EXPECT_NEAR(timer.timeLeft, 2 - 0.03f, 1e-4f);
    // With the first frame this makes 81 frames, or 2.43 s, so the timer spends some frames past
    // its end.
    world.step(80, 0.03f);
    // The event is raised on each frame inside its window, not once: 1.01 s is still too early and
    // 0.89 s already too late. A subscriber has to cope with repeated calls.
    EXPECT_EQ(raised, 3) << "2 s in 0.03 s frames lands at 0.98, 0.95 and 0.92";
    EXPECT_FALSE(timer.timerOn);
    EXPECT_FLOAT_EQ(timer.timeLeft, 0);
    // Frames go on after zero is reached, yet the end is reported once and the time left does not
    // go negative.
    EXPECT_EQ(log.count("Time is up"), 1);
    EXPECT_EQ(world.find("/Timer")->getComponent<platform::ui::Text>()->text(),
              "EXTRACTION TIME\n 00 : 00");
}
