/*
 * Follows a currency balance from its stored text through loading, gains and losses to the shown
 * short form, the icon pulse and the haptic taps. The fixture supplies an in-memory store, a
 * recording haptics backend and the scene objects the manager refers to, so each effect can be
 * read back. The balance changes and is stored when UpdateCurrency is called; coins that fly to
 * the counter afterwards only add taps and return to the pool.
 */
#include <gtest/gtest.h>

#include <limits>

#include "game/GameTypes.h"
#include "game/economy/CurrencyFormat.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/Move3DObjectToUI.h"
#include "game/economy/UIMagnetEffect.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/services/Haptics.h"
#include "platform/services/ObjectPool.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/RectTransform.h"

using namespace Vantorel;
using platform::Json;
using platform::Vec3;
using platform::services::HapticPreset;

TEST(CurrencyFormatTest, ShortFormsCutAndNeverRoundUp) {
    const std::pair<double, const char*> cases[] = {
        {0, "0"},           {0.5, "0"},          {1, "1"},        {999.9, "999"},
        {1000, "1K"},       {1500, "1.5K"},      {1150, "1.15K"}, {2300, "2.3K"},
        {1234567, "1.23M"}, {999999, "999.99K"}, {1e9, "1B"},     {4.56789e12, "4.56T"},
        {1e15, "1aa"},      {1e18, "1ab"},       {1e90, "1az"},   {1e93, "1ba"},
    };
    for (const auto& [value, text] : cases)
        EXPECT_EQ(CurrencyFormat::FormatNumber(value), text) << value;
}

namespace {

class CurrencyTest : public ::testing::Test {
  protected:
    CurrencyTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        auto recording = std::make_unique<platform::services::RecordingHaptics>();
        // Ownership moves to the haptics service on the next line. This raw pointer is kept to
        // read the recorded taps and is valid only while that backend stays installed.
        haptics = recording.get();
        platform::services::Haptics::of(world).setBackend(std::move(recording));
        icon = &world.createObject("Icon");
        world.createObject("Text").addComponent<platform::ui::Text>();
        world.createObject("Target").addComponent<platform::ui::RectTransform>();
    }

    // A currency manager wired to the icon, the text and the real coin prefabs, created at once.
    CurrencyManager& makeManager(Json values = Json::object()) {
        platform::GameObject& o = world.createObject("Coins");
        // The object stays inactive until its fields are filled, so the manager starts up with its
        // references and default value in place. Activating it first would let it load before
        // _defaultValue is known.
        o.setActive(false);
        auto& coins = o.addComponent<CurrencyManager>();
        values["_currencyIcon"] = "/Icon";
        values["_currencyText"] = "/Text";
        values["_currencyTarget"] = "/Target";
        values["_currency3DTemplate"] = {{"asset", "Prefabs/Coins/Coin3D"}};
        platform::LoadContext ctx("test");
        platform::readFields(CurrencyManager::type(), &coins, values, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        o.setActive(true);
        return coins;
    }

    std::string shownText() {
        return world.find("/Text")->getComponent<platform::ui::Text>()->text();
    }
    int taps() const { return int(haptics->played().size()); }

    // The world must stay declared ahead of res and store: both are references to services added
    // to it in their initialisers, and members are initialised in order of declaration.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    platform::SettingsStore& store = world.addService(
        std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
    platform::services::RecordingHaptics* haptics = nullptr;
    platform::GameObject* icon = nullptr;
};

}  // namespace

TEST_F(CurrencyTest, BalanceLoadsFromItsTextOrFallsBackToTheDefault) {
    struct Case {
        const char* stored;  // null: the key is absent
        int64_t expected;
        bool logged;
    };
    // An absent key is a normal first start and logs nothing. Text that is only partly a number is
    // refused as a whole, so "12abc" gives 75 and not 12. 9000000000 does not fit in 32 bits,
    // which shows that the full width survives loading.
    const Case cases[] = {{nullptr, 75, false},
                          {"9000000000", 9000000000, false},
                          {"12abc", 75, true},
                          {"", 75, true}};
    for (const auto& c : cases) {
        if (c.stored)
            store.setString(CurrencyManager::KEY_CURRENCY_OWNED, c.stored);
        else
            store.remove(CurrencyManager::KEY_CURRENCY_OWNED);
        platform::LogCapture log;
        auto& coins = makeManager({{"_defaultValue", 75}});
        EXPECT_EQ(coins.currencyOwned, c.expected) << (c.stored ? c.stored : "absent");
        // The balance in use is written back in every case, so a refused text is replaced by the
        // default.
        EXPECT_EQ(store.getString(CurrencyManager::KEY_CURRENCY_OWNED, ""),
                  std::to_string(c.expected));
        EXPECT_EQ(log.contains("is not a whole number"), c.logged);
        // Removes this round's manager, so the next one is the only one in the world when it
        // loads.
        world.destroyImmediate(coins.gameObject());
    }
}

// A balance stored as an integer (what a JSON number in prefs_set stores) is that number, and
// is written back as text; sums stop at the ends of the 64-bit range.
TEST_F(CurrencyTest, StoredIntegerBalanceIsReadAndSumsSaturate) {
    store.setInt(CurrencyManager::KEY_CURRENCY_OWNED, 150);
    platform::LogCapture log;
    auto& coins = makeManager({{"_defaultValue", 75}});
    EXPECT_EQ(coins.currencyOwned, 150);
    EXPECT_EQ(log.count("Stored \"CoinsOwned\" is the integer 150, not its text; read as 150"), 1);
    EXPECT_EQ(store.getString(CurrencyManager::KEY_CURRENCY_OWNED, ""), "150");

    constexpr int64_t kMax = std::numeric_limits<int64_t>::max(), kMin = std::numeric_limits<int64_t>::min();
    struct Case {
        int64_t owned, add, expected;
        bool logged;
    };
    // The first sum lands exactly on the maximum and is not reported; the second would pass it, so
    // it stops there and logs. The fourth would end 5 below the minimum and stops at that end.
    const Case cases[] = {{kMax - 150, 150, kMax, false}, {kMax, 150, kMax, true},
                          {kMax - 10, kMax, kMax, true},   {kMin + 5, -10, kMin, true},
                          {kMax, -1, kMax - 1, false}};
    for (const Case& c : cases) {
        // Sums start from this field and not from the stored text, so setting it is enough to
        // prepare a case.
        coins.currencyOwned = c.owned;
        // The level total is fed by the same calls. Left alone, it could carry earlier amounts
        // into the case that adds kMax.
        coins.currencyEarnedThisLevel = 0;
        log.clear();
        coins.UpdateCurrency(c.add, true, false);
        EXPECT_EQ(coins.currencyOwned, c.expected) << c.owned << " + " << c.add;
        EXPECT_EQ(store.getString(CurrencyManager::KEY_CURRENCY_OWNED, ""), std::to_string(c.expected));
        EXPECT_EQ(log.contains("is past the largest balance"), c.logged) << c.owned << " + " << c.add;
    }
    store.setString(CurrencyManager::KEY_CURRENCY_OWNED, "9223372036854775808");
    log.clear();
    auto& again = makeManager({{"_defaultValue", 75}});
    EXPECT_EQ(again.currencyOwned, 75) << "one past the largest balance is no whole number we keep";
    EXPECT_TRUE(log.contains("is not a whole number"));
}

TEST_F(CurrencyTest, UpdateStoresRedrawsAndPulsesOnlyOnGains) {
    store.setString(CurrencyManager::KEY_CURRENCY_OWNED, "1400");
    auto& coins = makeManager();
    world.step(1);
    EXPECT_EQ(shownText(), "1.4K");
    EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1) << "loading is no gain";

    coins.UpdateCurrency(200, false, false);
    EXPECT_EQ(shownText(), "1.6K");
    EXPECT_EQ(store.getString(CurrencyManager::KEY_CURRENCY_OWNED, ""), "1600");
    EXPECT_EQ(coins.currencyEarnedThisLevel, 0) << "not flagged as level earnings";
    // Five frames of 0.01 s are half of the rise, so the scale is 1 + 0.1 / 2 = 1.05.
    world.step(5, 0.01f);
    EXPECT_NEAR(icon->transform().localScale().x, 1.05f, 0.001f) << "linear, up to 1.1 in 0.1 s";
    world.step(5, 0.01f);
    // The scale changes by 0.01 per frame near the peak, so the tolerance accepts a peak that is
    // one frame off.
    EXPECT_NEAR(icon->transform().localScale().x, 1.1f, 0.011f);
    world.step(11, 0.01f);
    EXPECT_FLOAT_EQ(icon->transform().localScale().x, 1) << "and back in another 0.1 s";

    coins.UpdateCurrency(450, true, false);
    // A flagged loss lowers the level total as well: 450 - 50 = 400, while the balance goes from
    // 1600 to 2000.
    coins.UpdateCurrency(-50, true, false);
    EXPECT_EQ(coins.currencyOwned, 2000);
    EXPECT_EQ(coins.currencyEarnedThisLevel, 400);
}

// A kill worth 450 coins with 3 flyers: the balance moves at once, the arrivals only show.
TEST_F(CurrencyTest, FlyingCoinsArriveWithoutChangingTheBalanceAndTapAtMostEvery50ms) {
    auto& coins = makeManager();
    coins.UpdateCurrency(450, true, false);
    coins.SpawnCoins3D({0, 2.5f, 0}, 3);
    EXPECT_EQ(shownText(), "450");
    const auto flyers = world.findObjectsOfType<Move3DObjectToUI>();
    ASSERT_EQ(flyers.size(), 3u);
    platform::GameObject* arrived[3] = {&flyers[0]->gameObject(), &flyers[1]->gameObject(),
                                        &flyers[2]->gameObject()};

    // The callback is called by hand, which fixes the moment of each arrival without waiting for a
    // flight.
    coins.CurrencyReachedUICallback(arrived[0]);
    coins.CurrencyReachedUICallback(arrived[1]);
    EXPECT_EQ(taps(), 1) << "two arrivals in the same moment tap once";
    world.step(3, 0.01f);
    coins.CurrencyReachedUICallback(arrived[2]);
    EXPECT_EQ(taps(), 1) << "still inside 0.05 s";
    // Six frames since the first tap make 0.06 s, past the limit of 0.05 s.
    world.step(3, 0.01f);
    // A null object still counts as an arrival and taps; there is just nothing to put back in the
    // pool.
    coins.CurrencyReachedUICallback(nullptr);
    EXPECT_EQ(taps(), 2) << "reopened after 0.05 s";
    EXPECT_EQ(haptics->played().front(), HapticPreset::LightImpact);
    EXPECT_EQ(coins.currencyOwned, 450);
    EXPECT_FALSE(arrived[0]->activeSelf()) << "arrived coins go back to the pool";
}

TEST_F(CurrencyTest, CoinCountIsCappedAndASpawnedCoinReachesTheCounter) {
    auto& coins = makeManager();
    // At most 20 coins fly, whatever the value; below that there is one coin per unit, and zero or
    // a negative value spawns none.
    const std::pair<int64_t, int> cases[] = {{250, 20}, {3, 3}, {0, 0}, {-5, 0}};
    for (const auto& [value, spawned] : cases) {
        coins.SpawnCoins3D({0, 2.5f, 0}, value);
        EXPECT_EQ(coins.lastSpawnedCoinCount(), spawned) << value;
    }
    // 23 coins in flight (20 + 3); they land within a few seconds and all return to the pool.
    world.step(300, 1.0f / 60);
    const auto& pool = platform::services::ObjectPool::of(world);
    // All spawns happen before the first step, so no coin can be reused and the pool ends up with
    // 23 separate ones.
    EXPECT_EQ(pool.idleCount(*res.loadPrefab("Prefabs/Coins/Coin3D")), 23);
    // The exact number depends on how closely the landings follow each other, because arrivals
    // within 0.05 s share a tap.
    EXPECT_GE(taps(), 1);
}
