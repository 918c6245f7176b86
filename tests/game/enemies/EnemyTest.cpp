#include <gtest/gtest.h>

#include <cmath>

#include "game/GameTypes.h"
#include "game/enemies/EnemyAI.h"
#include "game/enemies/EnemyController.h"
#include "game/weapons/Weapon.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenSubsystem.h"

using namespace Vantorel;
using platform::Json;
using platform::Vec3;
using States = EnemyAI::EnemyAIStates;

namespace {

// An enemy with the shipped enemy pistol (6 bullets, 0.9 s between shots, 2 s reload, range 7),
// a controller and its AI, looking along +z from an eye at its root.
class EnemyTest : public ::testing::Test {
  protected:
    EnemyTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        platform::LoadContext ctx("Settings/Layers");
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
    }
    ~EnemyTest() override { platform::Layers::reset(); }

    // Frames are clamped to a third of a second, so longer spans go in small frames.
    void advance(float seconds) { world.step(int(std::lround(seconds / 0.01f)), 0.01f); }

    EnemyController& makeEnemy(const Json& aiValues = Json::object()) {
        auto& root = world.createObject("Enemy");
        root.setActive(false);
        world.createObject("Eye", &root.transform());
        auto& controller = root.addComponent<EnemyController>();
        ai = &root.addComponent<EnemyAI>();
        platform::LoadContext ctx("test");
        platform::readFields(
            EnemyController::type(), &controller,
            Json{{"currentWeapon", {{"asset", "Weapons/EnemyPistol"}}}, {"_enemyAI", "/Enemy"}},
            ctx);
        Json values = {{"_eyePoint", "/Enemy/Eye"}, {"_sightAngle", 60}};
        values.update(aiValues);
        platform::readFields(EnemyAI::type(), ai, values, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        root.setActive(true);
        return controller;
    }

    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    EnemyAI* ai = nullptr;
};

}  // namespace

TEST_F(EnemyTest, SecondHitKillsOnceAndLaterHitsChangeNothing) {
    EnemyController& enemy = makeEnemy();
    world.step(1);
    int died = 0;
    enemy.OnDied.subscribe([&](EnemyController* e) {
        EXPECT_EQ(e, &enemy);
        ++died;
    });
    platform::LogCapture log;
    enemy.TakeDamage(55, BulletType::Normal);
    EXPECT_EQ(enemy.currentHealth(), 45);
    EXPECT_FALSE(enemy.isDead());
    enemy.TakeDamage(55, BulletType::Normal);
    EXPECT_TRUE(enemy.isDead());
    enemy.TakeDamage(55, BulletType::Normal);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(log.count("Dead"), 1);
    EXPECT_EQ(ai->CurrentState(), States::Dead);
    world.step(1);
    EXPECT_EQ(world.find("/Enemy"), nullptr) << "the object goes at the end of the frame of death";
}

TEST_F(EnemyTest, BurningTicksByRate) {
    struct Case {
        int rate;
        int atOnce;
        int afterOneSecond;  // health lost, the first tick included
    };
    for (const Case c : {Case{5, 1, 6}, Case{1, 2, 4}}) {
        EnemyController& enemy = makeEnemy();
        world.step(1, 0.01f);
        enemy.StartBurning(c.rate);
        EXPECT_EQ(100 - enemy.currentHealth(), c.atOnce) << c.rate;
        advance(1.05f);
        EXPECT_EQ(100 - enemy.currentHealth(), c.afterOneSecond) << c.rate;
        enemy.StopBurning();
        const int stopped = enemy.currentHealth();
        advance(1);
        EXPECT_EQ(enemy.currentHealth(), stopped) << "no damage after stopping, rate " << c.rate;
        world.destroy(enemy.gameObject());
        world.step(1);
    }
}

TEST_F(EnemyTest, EmptyMagazineReloadsAndHoldsFire) {
    EnemyController& enemy = makeEnemy();
    world.step(1);
    ASSERT_EQ(enemy.currentBulletCount, 6);
    for (int shot = 0; shot < 6; ++shot) {
        advance(0.91f);
        enemy.ShootBullet();
    }
    EXPECT_EQ(enemy.currentBulletCount, 0);
    EXPECT_TRUE(enemy.IsReloading());
    advance(0.91f);
    enemy.ShootBullet();
    EXPECT_EQ(enemy.currentBulletCount, 0) << "no shot while reloading";
    advance(1.2f);
    EXPECT_FALSE(enemy.IsReloading());
    EXPECT_EQ(enemy.currentBulletCount, 6);
}

TEST_F(EnemyTest, ShotsWaitForTheFireInterval) {
    EnemyController& enemy = makeEnemy();
    advance(0.5f);
    enemy.ShootBullet();
    EXPECT_EQ(enemy.currentBulletCount, 6) << "0.5 s is below the 0.9 s interval";
    advance(0.5f);
    enemy.ShootBullet();
    enemy.ShootBullet();
    EXPECT_EQ(enemy.currentBulletCount, 5) << "one shot, and the timer starts again";
}

TEST_F(EnemyTest, FieldOfViewByAngle) {
    auto& player = world.createObject("Player");
    makeEnemy();
    world.step(1);
    ai->currentTarget = &player;
    struct Case {
        float degrees;
        bool seen;
    };
    for (const Case c : {Case{50, true}, Case{70, false}, Case{0, true}, Case{180, false}}) {
        const float r = c.degrees * platform::kDeg2Rad;
        player.transform().setPosition({5 * std::sin(r), 0, 5 * std::cos(r)});
        EXPECT_EQ(ai->FieldOfView(), c.seen) << c.degrees;
    }
}

TEST_F(EnemyTest, DeadMachineIgnoresTheSightVolume) {
    makeEnemy({{"_startState", "Idle"}});
    world.step(1);
    auto& body = world.createObject("PlayerBody");
    body.setTag("PlayerRb");
    auto& collider = body.addComponent<platform::SphereCollider>();
    ai->onTriggerEnter(collider);
    EXPECT_EQ(ai->CurrentState(), States::Follow) << "a body entering alerts an idle enemy at once";
    ai->SetCurrentState(States::Dead);
    ai->onTriggerEnter(collider);
    EXPECT_EQ(ai->CurrentState(), States::Dead);
}
