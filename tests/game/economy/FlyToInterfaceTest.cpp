/*
 * Flies coins from the scene or the canvas to a point of the interface and checks when they arrive
 * and what they credit. A 3D coin may first burst outwards and then homes in on a point in front
 * of the camera, calling its callback on arrival. The magnet spreads a quantity over a limited
 * number of pooled 2D objects and credits the currency manager as they land. Object counts and
 * balances are read before and after stepping, which separates immediate effects from those of the
 * flight.
 */
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/economy/CurrencyManager.h"
#include "game/economy/Move2DObjectToUI.h"
#include "game/economy/Move3DObjectToUI.h"
#include "game/economy/UIMagnetEffect.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/services/Haptics.h"
#include "platform/services/ObjectPool.h"
#include "platform/store/SettingsStore.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"

using namespace Vantorel;
using platform::Json;
using platform::Vec3;

namespace {

class FlyToInterfaceTest : public ::testing::Test {
  protected:
    FlyToInterfaceTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        platform::services::Haptics::of(world).setBackend(
            std::make_unique<platform::services::RecordingHaptics>());
        // screenMiddle uses Camera::main() without a null check, so a main camera has to exist
        // before any test body runs.
        platform::GameObject& cam = world.createObject("Camera");
        cam.setTag("MainCamera");
        cam.addComponent<platform::render::Camera>();
    }

    Move3DObjectToUI& makeCoin(Vec3 at) {
        platform::GameObject& coin = world.instantiate(*res.loadPrefab("Prefabs/Coins/Coin3D"), at,
                                                       platform::quatIdentity());
        return *coin.getComponent<Move3DObjectToUI>();
    }

    // The screen's middle, where the coin's target lies straight ahead of the camera.
    Vec3 screenMiddle() const {
        const auto* cam = platform::render::Camera::main();
        return {cam->pixelWidth() / 2.0f, cam->pixelHeight() / 2.0f, 0};
    }

    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    platform::SettingsStore& store = world.addService(
        std::shared_ptr<platform::SettingsStore>(platform::SettingsStore::inMemory()));
};

}  // namespace

TEST_F(FlyToInterfaceTest, WithoutBurstACoinHomesInAtOnceAndArrivesOnce) {
    Move3DObjectToUI& coin = makeCoin({3, 0, 40});
    platform::LoadContext ctx("test");
    // A depth of 50 puts the target at (0, 0, 50), because the camera stands at the origin and the
    // aim is the screen's middle. The coin starts sqrt(109), about 10.4 units, away from it.
    platform::readFields(Move3DObjectToUI::type(), &coin, {{"_targetDepth", 50}}, ctx);
    ASSERT_FALSE(ctx.hadProblems());
    int arrivals = 0;
    coin.SetTarget(screenMiddle(), false, [&] { ++arrivals; });
    EXPECT_TRUE(coin.movingTowardsTarget());
    world.step(1, 0.05f);
    EXPECT_LT(glm::length(coin.transform().position() - Vec3(0, 0, 50)),
              glm::length(Vec3(3, 0, -10)))
        << "moved towards the point 50 ahead of the camera";
    world.step(20, 0.05f);
    // The steps go on for up to a second, so a callback repeated after landing would show up as a
    // higher count.
    EXPECT_EQ(arrivals, 1);
    EXPECT_FALSE(coin.movingTowardsTarget());
}

// The burst runs in real time, the homing in scaled time.
TEST_F(FlyToInterfaceTest, AtTimeScaleZeroTheBurstEndsAndTheCoinWaitsInTheAir) {
    Move3DObjectToUI& coin = makeCoin({0, 0, 40});
    int arrivals = 0;
    // Set before SetTarget, so the whole burst runs at scale 0 and can only advance by real time.
    world.time().timeScale = 0;
    coin.SetTarget(screenMiddle(), true, [&] { ++arrivals; });
    // 50 frames are about 0.83 s, longer than the longest burst.
    world.step(50, 1.0f / 60);
    ASSERT_TRUE(coin.movingTowardsTarget()) << "the burst finished in 0.75 s of real time at most";
    const Vec3 afterBurst = coin.transform().position();
    EXPECT_FLOAT_EQ(afterBurst.z, 39) << "a burst goes one unit towards the camera";
    world.step(30, 1.0f / 60);
    // Exact equality is meant: half a second of real time at scale 0 must not move the coin at
    // all.
    EXPECT_EQ(coin.transform().position(), afterBurst);
    world.time().timeScale = 1;
    world.step(60, 1.0f / 60);
    EXPECT_EQ(arrivals, 1);
}

TEST_F(FlyToInterfaceTest, MagnetSplitsLargeQuantitiesIntoSharesAndCreditsTheRemainderAtOnce) {
    // The canvas and its target have to exist before readFields is called, because the magnet's
    // fields refer to them by path.
    platform::GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<platform::ui::RectTransform>();
    canvas.addComponent<platform::ui::Canvas>();
    world.createObject("Target", &canvas.transform()).addComponent<platform::ui::RectTransform>();
    auto& coins = world.createObject("Coins").addComponent<CurrencyManager>();
    auto& magnet = world.createObject("Magnet", &canvas.transform()).addComponent<UIMagnetEffect>();
    platform::LoadContext ctx("test");
    platform::readFields(UIMagnetEffect::type(), &magnet,
                         {{"_objectParent", "/Canvas"},
                          {"_objectTarget", "/Canvas/Target"},
                          {"_maxObjectCount", 20}},
                         ctx);
    ASSERT_FALSE(ctx.hadProblems());
    platform::GameObject* coin2D = res.loadPrefab("Prefabs/Coins/Coin2D");
    const auto& pool = platform::services::ObjectPool::of(world);

    struct Case {
        int64_t quantity, creditedAtOnce;
        int objects;
    };
    // 45 over 20 objects gives shares of 2, which makes 40, and the remaining 5 are credited at
    // once. 7 is below the limit, so 7 objects carry 1 each; 20 divides evenly and leaves no
    // remainder.
    for (const Case c : {Case{45, 5, 20}, Case{7, 0, 7}, Case{20, 0, 20}}) {
        // Balances are compared as differences, so the manager's starting value and the earlier
        // rounds do not matter.
        const int64_t before = coins.currencyOwned;
        const int idleBefore = pool.idleCount(*coin2D);
        magnet.SpawnObjects(c.quantity, {0, -300, 0}, coin2D, true, &coins);
        EXPECT_EQ(coins.currencyOwned - before, c.creditedAtOnce) << c.quantity;
        // Idle pooled objects are not counted here: in the second round 20 were idle beforehand,
        // yet only the 7 in flight are found.
        EXPECT_EQ(int(world.findObjectsOfType<Move2DObjectToUI>().size()), c.objects) << c.quantity;
        world.step(90, 1.0f / 60);  // bursts and slides take 1.2 s at most
        EXPECT_EQ(coins.currencyOwned - before, c.quantity)
            << "all of it credited once the objects land";
        // The pool is reused before it grows. The first round leaves 20 idle; the second borrows 7
        // of them and returns them, so the count stays at max(20, 7) = 20.
        EXPECT_EQ(pool.idleCount(*coin2D), std::max(idleBefore, c.objects));
    }
}
