// The game's longest timelines, rebuilt from tweens and checked against their tables: the boss
// banner and the two end screens.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <map>
#include <string>

#include "Fakes.h"
#include "platform/tween/Shortcuts.h"

namespace {

using namespace platform::tween;
using tween_test::Clock;
using tween_test::FakeGroup;
using tween_test::FakeTarget;

// Ends land on start + change, which may be an ulp off the end value.
bool near(float a, float b) {
    // A frame of the 0.2 s scale from 1 to 1.15 moves it by 0.0075, far more than this tolerance,
    // so a match cannot come a frame early.
    return std::abs(a - b) < 1e-6f;
}

// Steps in frames of 0.01 s and notes the first frame at which each watched condition holds.
class Timeline : public testing::Test {
  protected:
    void watch(const std::string& name, std::function<bool()> condition) {
        // Conditions are sampled after each frame. Only the first hit is kept, so a condition that
        // turns false again does no harm.
        watches_[name] = std::move(condition);
    }
    // Meant for tween callbacks, which run before the clock has counted the current frame; hence
    // the added dt.
    void mark(const std::string& name) { seen[name] = clock.now + clock.dt; }
    void run(double seconds) {
        const double end = clock.now + seconds;
        while (clock.now < end) {
            clock.step();
            // The map visits conditions in name order, not in the order they were added. That
            // matters for a condition that looks up another one in seen.
            for (const auto& [name, condition] : watches_)
                if (!seen.count(name) && condition()) seen[name] = clock.now;
        }
    }
    void expectAt(const std::string& name, double seconds) {
        // ASSERT leaves only this helper, so the test goes on to its other events. Returning here
        // also keeps the lookup below from adding an empty entry.
        ASSERT_TRUE(seen.count(name)) << name << " never happened";
        // About one and a half frames of 0.01 s.
        EXPECT_NEAR(seen[name], seconds, 0.0151) << name;
    }

    TweenManager manager;
    Clock clock{manager, 0.01f};
    std::map<std::string, double> seen;

  private:
    std::map<std::string, std::function<bool()>> watches_;
};

// Bands in 0-0.2; texts in 0.2-0.8; hold 0.8-1.3; texts out 1.3-1.9; bands out 1.6-1.8; the
// callback at 1.9 after the panel went inactive.
TEST_F(Timeline, BossBanner) {
    FakeTarget topBand, bottomBand, topText, bottomText;
    const float topY = 300, bottomY = -300;
    topBand.setAnchoredPosition({0, topY});
    bottomBand.setAnchoredPosition({0, bottomY});
    topText.setAnchoredPosition({-1000, 40});
    bottomText.setAnchoredPosition({1000, -40});
    bool panelActive = true, panelWasInactiveAtCallback = false;

    auto seq = sequence();
    // The scale from 1 to 1 changes nothing and serves as the hold from 0.8 to 1.3. The text exit
    // starts at 1.3, and the delay of 0.3 puts the top band at 1.6. The bottom band needs no delay
    // of its own, because a join starts at the last insert time, which already includes it.
    seq.append(anchorPosYTo(topBand, topY, 0.2f).setFrom(2 * topY).setEase(Ease::Linear))
        .join(anchorPosYTo(bottomBand, bottomY, 0.2f).setFrom(2 * bottomY).setEase(Ease::Linear))
        .append(anchorPosXTo(topText, 0, 0.6f).setEase(Ease::OutBack))
        .join(anchorPosXTo(bottomText, 0, 0.6f).setEase(Ease::OutBack))
        .append(scaleTo(topText, 1.0f, 0.5f))
        .append(anchorPosXTo(topText, 1000, 0.6f).setEase(Ease::InBack))
        .join(anchorPosXTo(bottomText, -1000, 0.6f).setEase(Ease::InBack))
        .join(anchorPosYTo(topBand, 2 * topY, 0.2f).setDelay(0.3f).setEase(Ease::Linear))
        .join(anchorPosYTo(bottomBand, 2 * bottomY, 0.2f).setEase(Ease::Linear))
        .onComplete([&] {
            panelActive = false;
            mark("callback");
            panelWasInactiveAtCallback = !panelActive;
        });
    EXPECT_EQ(topBand.anchoredPosition().y, 2 * topY);  // outside at once

    // The bands were first placed at their final heights. This would hold on the first frame if
    // setFrom had not moved them out to 600 and -600.
    watch("bands in", [&] {
        return topBand.anchoredPosition().y == topY && bottomBand.anchoredPosition().y == bottomY;
    });
    watch("texts in", [&] {
        return topText.anchoredPosition().x == 0 && bottomText.anchoredPosition().x == 0;
    });
    // InBack backs up before it leaves, so any move counts.
    watch("texts leave",
          [&] { return seen.count("texts in") && topText.anchoredPosition().x != 0; });
    // On the way in the band is also above topY, so it counts as leaving only once it has been
    // seen in place.
    watch("bands leave",
          [&] { return seen.count("bands in") && topBand.anchoredPosition().y > topY; });
    watch("bands out", [&] {
        return topBand.anchoredPosition().y == 2 * topY &&
               bottomBand.anchoredPosition().y == 2 * bottomY;
    });
    watch("texts out", [&] {
        return topText.anchoredPosition().x == 1000 && bottomText.anchoredPosition().x == -1000;
    });
    run(2.1);

    expectAt("bands in", 0.2);
    expectAt("texts in", 0.8);
    expectAt("texts leave", 1.31);  // the first frame after the hold
    expectAt("bands leave", 1.61);
    expectAt("bands out", 1.8);
    expectAt("texts out", 1.9);
    expectAt("callback", 1.9);
    EXPECT_TRUE(panelWasInactiveAtCallback);
    EXPECT_EQ(topText.anchoredPosition().y, 40);  // x tweens keep y
}

struct EndScreen {
    FakeGroup root, bannerGroup, money, kills;
    FakeTarget banner, container, glow, button;
    // Sets what the screens animate from. The groups already start at alpha 0 and the container at
    // scale 1.
    EndScreen() {
        banner.setAnchoredPosition({-800, 0});
        button.setLocalScale(platform::Vec3(0));
        glow.setColor({1, 1, 1, 1});
    }
};

TEST_F(Timeline, WinScreen) {
    EndScreen s;
    bool shine = false;
    auto seq = sequence();
    // The root fades in 0-0.3, the banner slides 0.3-0.6 and the container grows 0.6-0.8. Glow,
    // container and banner group then share 0.8-1.15. The button waits 0.5 s and grows from 1.65
    // to 1.95.
    seq.append(fadeTo(s.root, 1, 0.3f).setFrom(0.0f).setEase(Ease::Linear))
        .append(anchorPosXTo(s.banner, 0, 0.3f))
        .append(scaleTo(s.container, 1.15f, 0.2f).setEase(Ease::Linear).onComplete([&] {
            mark("success haptic");
        }))
        .append(fadeTo(s.glow, 0, 0.35f).setEase(Ease::Linear))
        .join(scaleTo(s.container, 1.0f, 0.35f).setEase(Ease::Linear).onComplete([&] {
            shine = true;
            mark("shine");
            // These two are not steps of the sequence but tweens of their own, created while the
            // manager is updating. They count from 1.15: the money runs to 1.4, and the kills wait
            // until 1.35 and run to 1.6.
            fadeTo(s.money, 1, 0.25f).setEase(Ease::OutQuad);
            fadeTo(s.kills, 1, 0.25f).setEase(Ease::OutQuad).setDelay(0.2f);
        }))
        .join(fadeTo(s.bannerGroup, 1, 0.35f).setEase(Ease::Linear))
        .append(scaleTo(s.button, 1.0f, 0.3f).setEase(Ease::OutBack).setDelay(0.5f));

    watch("screen in", [&] { return s.root.alpha() == 1; });
    watch("banner in", [&] { return s.banner.anchoredPosition().x == 0; });
    // Compared with a tolerance because 1 plus the change of 0.15 may not round to exactly 1.15f.
    watch("scaled up", [&] { return near(s.container.localScale().x, 1.15f); });
    watch("glow out", [&] { return s.glow.color().a == 0; });
    watch("banner shown", [&] { return s.bannerGroup.alpha() == 1; });
    watch("coins start", [&] { return s.money.alpha() > 0; });
    watch("coins in", [&] { return s.money.alpha() == 1; });
    watch("kills start", [&] { return s.kills.alpha() > 0; });
    watch("kills in", [&] { return s.kills.alpha() == 1; });
    watch("button starts", [&] { return s.button.localScale().x > 0; });
    // OutBack passes 1 on its way to the overshoot, so the scale alone could match early; the
    // sequence must have ended too.
    watch("button in", [&] { return s.button.localScale().x == 1 && !seq.isActive(); });
    run(2.2);

    expectAt("screen in", 0.3);
    expectAt("banner in", 0.6);
    expectAt("scaled up", 0.8);
    expectAt("success haptic", 0.8);
    expectAt("glow out", 1.15);
    expectAt("banner shown", 1.15);
    expectAt("shine", 1.15);
    // A fade is still at 0 at the moment it starts, so the first visible change comes one frame
    // later, at 1.16. The kills and the button follow the same rule.
    expectAt("coins start", 1.16);
    expectAt("coins in", 1.4);
    expectAt("kills start", 1.36);
    expectAt("kills in", 1.6);
    expectAt("button starts", 1.66);
    expectAt("button in", 1.95);
    EXPECT_TRUE(shine);
    EXPECT_NEAR(s.container.localScale().x, 1, 1e-6);
}

TEST_F(Timeline, LoseScreen) {
    EndScreen s;
    // The banner runs 0.3-0.65 and the joined money ends earlier, at 0.55. The kills follow the
    // longer of the two and run 0.65-0.9. The container jumps to 1.15 at 0.9 and shrinks until
    // 1.25, and after its delay the button grows from 1.75 to 2.05.
    sequence()
        .append(fadeTo(s.root, 1, 0.3f).setFrom(0.0f).setEase(Ease::Linear))
        .append(anchorPosXTo(s.banner, 0, 0.35f).setEase(Ease::OutQuad))
        .join(fadeTo(s.money, 1, 0.25f).setEase(Ease::OutQuad))
        .append(fadeTo(s.kills, 1, 0.25f).setEase(Ease::OutQuad))
        .append(scaleTo(s.container, 1.15f, 0).setEase(Ease::Linear).onComplete([&] {
            // The step has no length, but its onComplete must still fire as the playhead reaches
            // 0.9.
            mark("failure haptic");
        }))
        .append(scaleTo(s.container, 1.0f, 0.35f).setEase(Ease::Linear))
        .join(fadeTo(s.bannerGroup, 1, 0.35f).setEase(Ease::Linear))
        .append(scaleTo(s.button, 1.0f, 0.3f).setEase(Ease::OutBack).setDelay(0.5f));

    watch("screen in", [&] { return s.root.alpha() == 1; });
    watch("banner in", [&] { return s.banner.anchoredPosition().x == 0; });
    watch("coins in", [&] { return s.money.alpha() == 1; });
    watch("kills start", [&] { return s.kills.alpha() > 0; });
    watch("kills in", [&] { return s.kills.alpha() == 1; });
    // The container starts at scale 1, so the condition waits for the haptic. By then the jump to
    // 1.15 has been made and only the shrink can bring it back.
    watch("back to 1",
          [&] { return s.container.localScale().x == 1 && seen.count("failure haptic"); });
    watch("banner shown", [&] { return s.bannerGroup.alpha() == 1; });
    watch("button starts", [&] { return s.button.localScale().x > 0; });
    watch("button in", [&] { return s.button.localScale().x == 1; });
    run(2.3);

    expectAt("screen in", 0.3);
    expectAt("banner in", 0.65);
    expectAt("coins in", 0.55);
    expectAt("kills start", 0.66);
    expectAt("kills in", 0.9);
    expectAt("failure haptic", 0.9);
    expectAt("back to 1", 1.25);
    expectAt("banner shown", 1.25);
    expectAt("button starts", 1.76);
    expectAt("button in", 2.05);
    EXPECT_FALSE(seen.count("glow out"));
}

}  // namespace
