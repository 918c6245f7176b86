/*
 * Checks the player's health through hits, healing, death and the start of a level, together with
 * the number and bar that follow it. The health value changes at once inside a call, while the
 * number and bar catch up over the following frames, so the tests read the value directly and step
 * the world before reading the display. Init can be called again on the same component, and the
 * later tests use this to pick up a newly attached bar or a changed stored value. No test needs a
 * loaded level.
 */
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerHealth.h"
#include "platform/core/Log.h"
#include "platform/store/SettingsStore.h"
#include "platform/app/EngineTypes.h"
#include "platform/core/World.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace Vantorel;

namespace {

// Seconds per frame: ten of these make 0.2 s, long enough for a count to finish.
constexpr float kFrame = 0.02f;

// A player health of 100 with its number, outside any level.
class PlayerHealthTest : public ::testing::Test {
  protected:
    // The types are registered before any component is created or has its fields read. The death
    // counter is attached after Init, so it counts what happens in the test itself.
    PlayerHealthTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        auto& textObject = world.createObject("HealthText");
        text = &textObject.addComponent<platform::ui::Text>();
        auto& player = world.createObject("Player");
        health = &player.addComponent<PlayerHealth>();
        platform::LoadContext ctx("test");
        platform::readFields(PlayerHealth::type(), health, {{"_healthText", "/HealthText"}}, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        health->Init(nullptr);
        health->OnDead.subscribe([this] { ++deaths; });
    }

    platform::World world;
    // The world owns both components; these pointers are only valid as long as it lives.
    platform::ui::Text* text = nullptr;
    PlayerHealth* health = nullptr;
    int deaths = 0;
};

}  // namespace

TEST_F(PlayerHealthTest, HitsCountTheNumberDownAndTheKillingHitRunsDeathOnce) {
    EXPECT_EQ(text->text(), "100");
    health->TakeDamage(30);
    world.step(10, kFrame);
    EXPECT_EQ(health->currentHealth(), 70);
    EXPECT_EQ(text->text(), "70");
    EXPECT_FALSE(health->isDead);

    // No frame passes between these two hits: 70 - 50 leaves 20, and 20 - 35 gives -15, so death
    // is decided by the hit itself and not by a later update.
    health->TakeDamage(50);
    health->TakeDamage(35);
    EXPECT_EQ(health->currentHealth(), -15) << "the killing hit is not clamped";
    EXPECT_TRUE(health->isDead);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(world.time().timeScale, 0.5f) << "slow motion after death";
    health->TakeDamage(10);
    EXPECT_EQ(health->currentHealth(), -15) << "a dead player takes no more hits";
    EXPECT_EQ(deaths, 1);
    // 20 frames of 0.02 s make 0.4 s, past both the end of the count and the quarter second of
    // slow motion.
    world.step(20, kFrame);
    EXPECT_EQ(text->text(), "0") << "the number settles on zero";
    EXPECT_EQ(world.time().timeScale, 1.0f)
        << "slow motion ends after a quarter second of real time";
}

TEST_F(PlayerHealthTest, HealingStopsAtTheMaximumAndCountsUpFromZero) {
    health->TakeDamage(30);
    EXPECT_FALSE(health->IsMaxHealth());
    // 70 + 50 would be 120; the heal is cut off at the maximum of 100.
    health->AddHealth(50);
    EXPECT_EQ(health->currentHealth(), 100);
    EXPECT_TRUE(health->IsMaxHealth());
    // One short frame catches the count near its start. Counting up from the old health would
    // already show 70 or more.
    world.step(1, 0.01f);
    EXPECT_LT(std::stoi(text->text()), 70) << "the number counts up from zero";
    world.step(10, kFrame);
    EXPECT_EQ(text->text(), "100");
}

// The bar and the number pass through the values between and land on the new health.
TEST_F(PlayerHealthTest, BarAndNumberCountToTheNewHealth) {
    auto& barObject = world.createObject("HealthBar");
    barObject.addComponent<platform::ui::RectTransform>();
    auto& bar = barObject.addComponent<platform::ui::Slider>();
    platform::LoadContext ctx("test");
    // The bar is attached after the fixture has run Init, so Init runs again below to give the bar
    // its maximum and starting value.
    platform::readFields(PlayerHealth::type(), health, {{"_healthSlider", "/HealthBar"}}, ctx);
    ASSERT_FALSE(ctx.hadProblems());
    health->Init(nullptr);
    EXPECT_FLOAT_EQ(bar.maxValue(), 100);
    EXPECT_FLOAT_EQ(bar.value(), 100);
    struct Case {
        int change;  // a hit when negative, a heal otherwise
        int from, to;
    };
    // The cases share one player and build on each other: 100 falls to 70, then to 25, and the
    // heal of 50 ends at 75. Their order cannot be changed.
    const Case cases[] = {{-30, 100, 70}, {-45, 70, 25}, {+50, 0, 75}};  // a heal counts from 0
    for (const Case& c : cases) {
        if (c.change < 0)
            health->TakeDamage(-c.change);
        else
            health->AddHealth(c.change);
        // After 0.04 s the count must be strictly between its ends, so a display that jumps to the
        // result fails. Ten more frames, 0.14 s in all, must complete it.
        world.step(4, 0.01f);
        const int shown = std::stoi(text->text());
        EXPECT_GT(shown, std::min(c.from, c.to)) << c.change;
        EXPECT_LT(shown, std::max(c.from, c.to)) << c.change;
        EXPECT_GT(bar.value(), float(std::min(c.from, c.to))) << c.change;
        EXPECT_LT(bar.value(), float(std::max(c.from, c.to))) << c.change;
        world.step(10, 0.01f);
        EXPECT_EQ(text->text(), std::to_string(c.to)) << c.change;
        EXPECT_FLOAT_EQ(bar.value(), float(c.to)) << c.change;
        world.step(50, 0.01f);  // past the camera shake spacing
    }
}

// With the designer switch on, the stored health starts the next level; a stored value no
// player can have (dead, negative, above the maximum) starts at full health, said and removed.
TEST_F(PlayerHealthTest, CarriedHealthStartsTheLevelAndBadValuesAreRepaired) {
    auto& store = world.addService(std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
    auto& gmObject = world.createObject("GameManager");
    // The manager stays inactive until its fields are read, so it does not become active with the
    // default values.
    gmObject.setActive(false);
    auto& gm = gmObject.addComponent<GameManager>();
    platform::LoadContext ctx("test");
    platform::readFields(GameManager::type(), &gm, {{"_testLevel", GameManager::kNoLevel}, {"healthPersistAcrossLevel", true}},
                         ctx);
    gmObject.setActive(true);
    struct Case {
        std::optional<int> stored;
        int starts;
        bool repaired;
    };
    // The limits are tried from both sides: 1 and 100 are kept as they are, while 0 and 150 lead
    // to a full 100.
    const Case cases[] = {{std::nullopt, 100, false}, {40, 40, false}, {1, 1, false}, {100, 100, false},
                          {0, 100, true},             {-5, 100, true}, {150, 100, true}, {INT32_MIN, 100, true}};
    for (const Case& c : cases) {
        // The absent case needs the key removed; setting 0 instead would test a bad value.
        if (c.stored) store.setInt(PlayerHealth::PLAYER_HEALTH_KEY, *c.stored);
        else store.remove(PlayerHealth::PLAYER_HEALTH_KEY);
        platform::LogCapture log;
        health->Init(nullptr);
        const std::string what = c.stored ? std::to_string(*c.stored) : "absent";
        EXPECT_EQ(health->currentHealth(), c.starts) << what;
        EXPECT_FALSE(health->isDead) << what;
        // A usable or absent value must not be reported, so a normal start leaves no such line in
        // the log.
        EXPECT_EQ(log.contains("is out of range 1..100; starting with full health"), c.repaired) << what;
        // The key remains only if it was stored and usable: 40 stays after Init has read it, while
        // -5 is gone and cannot be reported again on the next level.
        EXPECT_EQ(store.has(PlayerHealth::PLAYER_HEALTH_KEY), c.stored && !c.repaired) << what;
    }
    gm.healthPersistAcrossLevel = false;
    // 40 is a value the switch would accept, as the list above shows, so starting at 100 can only
    // come from the switch being off.
    store.setInt(PlayerHealth::PLAYER_HEALTH_KEY, 40);
    health->Init(nullptr);
    EXPECT_EQ(health->currentHealth(), 100) << "with the switch off the stored value is not read";
    EXPECT_TRUE(store.has(PlayerHealth::PLAYER_HEALTH_KEY)) << "nor touched";
}
