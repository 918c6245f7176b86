/*
 * Plays the end screen's win and lose timelines against a clock and checks the screen at chosen
 * moments. makeScreen builds the hidden screen and wires it up, ShowEndScreen fills the texts and
 * starts the animation, and advanceTo moves on to a time counted from that call. Where the moment
 * of an event matters, two checks bracket it, one a frame before and one a frame after. Haptics go
 * to a recording backend, so the played presets can be compared as a list.
 */
#include <cmath>

#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/flow/GenericEndScreen.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Haptics.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

using namespace Vantorel;
using platform::Json;
using platform::services::HapticPreset;
namespace ui = platform::ui;

namespace {

// An end screen in the state the scene authors it: banner to the side, the lines and the banner
// transparent, the button at scale 0, glow and confetti inactive, the shine disabled.
class EndScreenTest : public ::testing::Test {
  protected:
    EndScreenTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        auto recording = std::make_unique<platform::services::RecordingHaptics>();
        // The raw pointer is taken before the move, as the haptics service owns the backend from
        // then on.
        haptics = recording.get();
        platform::services::Haptics::of(world).setBackend(std::move(recording));
    }

    // Call once per test: the objects are found under /Screen, and the member pointers hold the
    // parts of one screen. The root stays inactive until ShowEndScreen, which the win test expects
    // to activate it.
    GenericEndScreen& makeScreen(bool isWin) {
        platform::GameObject& root = world.createObject("Screen");
        root.setActive(false);
        root.addComponent<ui::RectTransform>();
        root.addComponent<ui::CanvasGroup>();
        platform::Transform* r = &root.transform();
        child("Header", r).addComponent<ui::Text>();
        banner = &child("Banner", r).addComponent<ui::RectTransform>();
        banner->setAnchoredPosition({-1200, 0});
        // group looks the object up by path, so it has to follow child; the lookup has to reach
        // into the inactive screen as well.
        group("Banner", 0);
        container = &child("Scale", r);
        glow = &child("Glow", r).addComponent<ui::Image>();
        glow->gameObject().setActive(false);
        confetti = &child("Confetti", r);
        confetti->setActive(false);
        platform::GameObject& money = child("Money", r);
        money.addComponent<ui::RectTransform>();
        group("Money", 0);
        child("Text", &money.transform()).addComponent<ui::Text>();
        platform::GameObject& kills = child("Kills", r);
        group("Kills", 0);
        child("Text", &kills.transform()).addComponent<ui::Text>();
        button = &child("Button", r);
        button->transform().setLocalScale(platform::Vec3(0));
        shine = &child("Shine", r).addComponent<ui::CanvasGroup>();
        shine->setEnabled(false);

        auto& screen = root.addComponent<GenericEndScreen>();
        // A path names an object and the field picks what it needs from it, so /Screen/Banner
        // serves both _banner and _bannerCanvasGroup. The shine is given by the id of its
        // component instead.
        const Json values = {{"isWinScreen", isWin},
                             {"_confetti", "/Screen/Confetti"},
                             {"headerText", "/Screen/Header"},
                             {"interactionButton", "/Screen/Button"},
                             {"moneyEarnedTransform", "/Screen/Money"},
                             {"moneyEarnedText", "/Screen/Money/Text"},
                             {"_rootCanvasGroup", "/Screen"},
                             {"_banner", "/Screen/Banner"},
                             {"_bannerCanvasGroup", "/Screen/Banner"},
                             {"_scaleContainer", "/Screen/Scale"},
                             {"_glow", "/Screen/Glow"},
                             {"_scrollingShine", {{"id", shine->id().packed()}}},
                             {"_moneyEarnedCanvasGroup", "/Screen/Money"},
                             {"_enemiesKilledCanvasGroup", "/Screen/Kills"},
                             {"_killText", "/Screen/Kills/Text"}};
        platform::LoadContext ctx("test");
        platform::readFields(GenericEndScreen::type(), &screen, values, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        return screen;
    }

    platform::GameObject& child(const char* name, platform::Transform* parent) {
        return world.createObject(name, parent);
    }
    void group(const char* name, float alpha) {
        world.find(std::string("/Screen/") + name)->addComponent<ui::CanvasGroup>().setAlpha(alpha);
    }
    float alphaOf(const char* path) const {
        return world.find(path)->getComponent<ui::CanvasGroup>()->alpha();
    }
    std::string textOf(const char* path) const {
        return world.find(path)->getComponent<ui::Text>()->text();
    }
    float scaleOf(const platform::GameObject& o) const { return o.transform().localScale().x; }

    // Whole frames of 0.01 s up to `at` seconds after the screen was shown.
    void advanceTo(float at) {
        // Rounded, because at * 100 can land just below a whole number and would lose a frame if
        // truncated. Times have to rise from call to call, since the step count is the difference
        // from the last frame reached.
        const int frame = int(std::lround(at * 100));
        world.step(frame - frames, 0.01f);
        frames = frame;
    }

    platform::World world;
    platform::services::RecordingHaptics* haptics = nullptr;
    ui::RectTransform* banner = nullptr;
    platform::GameObject* container = nullptr;
    ui::Image* glow = nullptr;
    platform::GameObject* confetti = nullptr;
    platform::GameObject* button = nullptr;
    ui::CanvasGroup* shine = nullptr;
    int frames = 0;
};

}  // namespace

TEST_F(EndScreenTest, WinFillsTheLinesAndPlaysItsTimeline) {
    GenericEndScreen& screen = makeScreen(true);
    screen.ShowEndScreen(7, 450, 3);
    EXPECT_TRUE(screen.gameObject().activeSelf());
    EXPECT_EQ(textOf("/Screen/Header"), "AREA 7\nCOMPLETED");
    EXPECT_EQ(textOf("/Screen/Money/Text"), "+450 <sprite=0>");
    EXPECT_EQ(textOf("/Screen/Kills/Text"), "X3<sprite=0>");
    EXPECT_FLOAT_EQ(alphaOf("/Screen"), 0) << "the fade starts from 0 at once";

    advanceTo(0.15f);
    EXPECT_NEAR(alphaOf("/Screen"), 0.5f, 0.01f);
    advanceTo(0.6f);
    EXPECT_NEAR(banner->anchoredPosition().x, 0, 1);
    advanceTo(0.7f);
    EXPECT_NEAR(scaleOf(*container), 1.075f, 0.01f);
    // The haptic, the glow and the confetti belong to one moment at 0.8 s, so they are absent at
    // 0.79 and present at 0.81.
    advanceTo(0.79f);
    EXPECT_TRUE(haptics->played().empty());
    EXPECT_FALSE(glow->gameObject().activeSelf());
    advanceTo(0.81f);
    EXPECT_EQ(haptics->played(), std::vector{HapticPreset::Success});
    EXPECT_TRUE(glow->gameObject().activeSelf());
    EXPECT_TRUE(confetti->activeSelf());
    // At 1.15 s the shine starts and the coin line begins to fade in. The fade takes 0.25 s, so it
    // is full at 1.40; the kill line follows 0.2 s later, from 1.35 to 1.60.
    advanceTo(1.14f);
    EXPECT_FALSE(shine->enabled());
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Money"), 0);
    advanceTo(1.16f);
    EXPECT_TRUE(shine->enabled());
    EXPECT_NEAR(scaleOf(*container), 1, 0.001f);
    EXPECT_NEAR(alphaOf("/Screen/Banner"), 1, 0.001f);
    EXPECT_NEAR(glow->color().a, 0, 0.001f);
    advanceTo(1.34f);
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Kills"), 0) << "the kill line waits 0.2 s";
    advanceTo(1.41f);
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Money"), 1);
    advanceTo(1.61f);
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Kills"), 1);
    // The button waits until 1.65 s, after the kill line is full at 1.60, and has its whole size
    // by 1.95.
    advanceTo(1.64f);
    EXPECT_FLOAT_EQ(scaleOf(*button), 0);
    advanceTo(1.96f);
    EXPECT_FLOAT_EQ(scaleOf(*button), 1);
    EXPECT_EQ(haptics->played().size(), 1u);
}

TEST_F(EndScreenTest, LoseShowsFailedNoGlowAndTheFailureHapticAt090) {
    GenericEndScreen& screen = makeScreen(false);
    screen.ShowEndScreen(2, 0, 0);
    EXPECT_EQ(textOf("/Screen/Header"), "AREA 2\nFAILED");
    EXPECT_EQ(textOf("/Screen/Money/Text"), "+0 <sprite=0>");
    EXPECT_EQ(textOf("/Screen/Kills/Text"), "X0<sprite=0>");

    advanceTo(0.56f);
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Money"), 1) << "the coin line rides with the banner";
    EXPECT_LT(banner->anchoredPosition().x, -1);
    // The kill line fades in from 0.65 to 0.90 s and so is full as the failure haptic plays.
    advanceTo(0.64f);
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Kills"), 0);
    advanceTo(0.89f);
    EXPECT_TRUE(haptics->played().empty());
    EXPECT_NEAR(scaleOf(*container), 1, 0.001f);
    // At 0.9 s the container jumps to 1.15 within a frame, while on a win it is partway there, at
    // 1.075, by 0.7 s. It is back at 1 by 1.25 s.
    advanceTo(0.91f);
    EXPECT_EQ(haptics->played(), std::vector{HapticPreset::Failure});
    EXPECT_FLOAT_EQ(alphaOf("/Screen/Kills"), 1);
    EXPECT_GT(scaleOf(*container), 1.14f) << "the jump to 1.15";
    advanceTo(1.26f);
    EXPECT_NEAR(scaleOf(*container), 1, 0.001f);
    EXPECT_NEAR(alphaOf("/Screen/Banner"), 1, 0.001f);
    advanceTo(1.74f);
    EXPECT_FLOAT_EQ(scaleOf(*button), 0);
    advanceTo(2.06f);
    EXPECT_FLOAT_EQ(scaleOf(*button), 1);
    EXPECT_FALSE(glow->gameObject().activeSelf());
    EXPECT_FALSE(confetti->activeSelf());
    EXPECT_FALSE(shine->enabled());
}

TEST_F(EndScreenTest, AScreenMissingItsBannerStillOffersTheButton) {
    GenericEndScreen& screen = makeScreen(true);
    platform::LoadContext ctx("test");
    // Clears this one field and leaves the rest as makeScreen set them.
    platform::readFields(GenericEndScreen::type(), &screen, {{"_banner", nullptr}}, ctx);
    platform::LogCapture log;
    screen.ShowEndScreen(3, 10, 1);
    EXPECT_TRUE(log.contains("/Screen: the end screen has no _banner"));
    // No step has run, so the button has to reach full size inside ShowEndScreen: without the
    // banner it does not wait for the timeline, and the player can still go on.
    EXPECT_FLOAT_EQ(scaleOf(*button), 1);
    EXPECT_EQ(textOf("/Screen/Header"), "AREA 3\nCOMPLETED");
}
