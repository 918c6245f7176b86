/*
 * Runs the enemy through damage, burning, shooting and reloading, sight, following and its visual
 * feedback. makeEnemy builds one from bare objects and fills its fields from JSON, in which scene
 * paths such as /Enemy/Eye name the parts. The tests then call the controller or the AI directly
 * and step the world to let timers and the state machine run. EnemyNavTest adds a floor,
 * navigation and a player body for the tests that need movement or walls. The paths are absolute,
 * so loops remove their enemy before building the next.
 */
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
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenSubsystem.h"

using namespace Vantorel;
using platform::Json;
using platform::Vec3;
using States = EnemyAI::EnemyAIStates;

namespace {

// An enemy with the shipped enemy pistol (6 bullets, 0.9 s between shots, 2 s reload, range 7),
// a controller holding it at a gun point and its AI, looking along +z from an eye.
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

    // Builds the enemy and leaves ai pointing at its state machine; the controller is returned.
    // The root stays inactive until the fields are read, so the components do not start with empty
    // references. aiValues override the defaults set here, and withAgent adds the NavAgent that
    // the navigation tests ask for.
    EnemyController& makeEnemy(const Json& aiValues = Json::object(), bool withAgent = false) {
        auto& root = world.createObject("Enemy");
        root.setActive(false);
        world.createObject("Eye", &root.transform()).transform().setLocalPosition({0, 0.9f, 0});
        world.createObject("GunPoint", &root.transform())
            .transform()
            .setLocalPosition({0.2f, 1.2f, 0.4f});
        auto& body = world.createObject("Body", &root.transform());
        body.addComponent<platform::render::MeshRenderer>().setSharedMaterial(
            res.load<platform::render::Material>("Materials/Enemy"));
        auto& controller = root.addComponent<EnemyController>();
        ai = &root.addComponent<EnemyAI>();
        if (withAgent) root.addComponent<platform::NavAgent>();
        platform::LoadContext ctx("test");
        platform::readFields(
            EnemyController::type(), &controller,
            Json{{"currentWeapon", {{"asset", "Weapons/EnemyPistol"}}},
                 {"_gunPoints",
                  Json::array({Json{{"weaponClass", "Pistol"}, {"point", "/Enemy/GunPoint"}}})},
                 {"_renderers", {"/Enemy/Body"}},
                 {"_hitColor", "#FF0000FF"},
                 {"_enemyAI", "/Enemy"}},
            ctx);
        // 60 is measured from straight ahead to one side, not across the whole view: the tests
        // expect a target at 50 degrees to be seen and one at 70 not.
        Json values = {{"_eyePoint", "/Enemy/Eye"}, {"_sightAngle", 60}};
        if (withAgent) values["_agent"] = "/Enemy";
        values.update(aiValues);
        platform::readFields(EnemyAI::type(), ai, values, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        root.setActive(true);
        return controller;
    }

    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    // Not owned: it points into the enemy made last and is void once that object is destroyed.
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
    // The dead enemy still exists here, because its object is removed at the end of the frame, so
    // TakeDamage itself has to ignore this hit.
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
    // Rate 5 deals 1 at once and 5 more within the second: 1 + 5 = 6. Rate 1 deals 2 at once and 2
    // more within the second: 4.
    for (const Case c : {Case{5, 1, 6}, Case{1, 2, 4}}) {
        EnemyController& enemy = makeEnemy();
        world.step(1, 0.01f);
        enemy.StartBurning(c.rate);
        EXPECT_EQ(100 - enemy.currentHealth(), c.atOnce) << c.rate;
        // The extra 0.05 s brings in a tick due at exactly 1 s but, at rate 5, not the next one at
        // 1.2 s.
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
        // Just over the 0.9 s between shots, so none of the six calls is refused by the fire
        // timer.
        advance(0.91f);
        enemy.ShootBullet();
    }
    EXPECT_EQ(enemy.currentBulletCount, 0);
    EXPECT_TRUE(enemy.IsReloading());
    // Again longer than the fire interval, so the reload alone can hold this shot back.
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
    // A refused shot must not restart the timer: after another 0.5 s the total is 1.0 s, and the
    // next shot goes off. The timer also runs from the enemy's start, so a fresh enemy cannot fire
    // at once.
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
        // Positions lie on a circle of radius 5, with 0 degrees along +z, where the enemy looks:
        // 50 degrees gives about (3.83, 0, 3.21). The player has no collider, so the angle alone
        // decides.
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

namespace {

// The enemy at the origin of a 40 x 40 floor with a navmesh; the player's body is its target.
class EnemyNavTest : public EnemyTest {
  protected:
    EnemyNavTest() {
        world.addSubsystem(std::make_unique<platform::NavSystem>());
        auto& floor = world.createObject("Floor");
        floor.transform().setPosition({0, -0.5f, 0});
        floor.addComponent<platform::BoxCollider>().setSize({40, 1, 40});
        player = &world.createObject("PlayerBody");
        player->setTag("PlayerRb");
        auto& box = player->addComponent<platform::BoxCollider>();
        box.setSize({0.6f, 1.8f, 0.6f});
        box.setCenter({0, 0.9f, 0});
        // A body, as in the game: no part of the navmesh.
        player->addComponent<platform::Rigidbody>().setIsKinematic(true);
    }

    // The target and the state are set after one step, so they replace what the machine took up on
    // its start. An enemy from an earlier call must be gone by then.
    void startIn(States state, Vec3 playerAt, const Json& aiValues = Json::object()) {
        player->transform().setPosition(playerAt);
        makeEnemy(aiValues, true);
        world.step(1);
        ai->currentTarget = player;
        ai->SetCurrentState(state);
    }

    // Steps until the machine is in `state`; false when it never got there within `frames`.
    bool runUntil(States state, int frames) {
        for (int i = 0; i < frames && ai->CurrentState() != state; ++i) world.step(1);
        return ai->CurrentState() == state;
    }

    float distanceToPlayer() const {
        return glm::length(player->transform().position() - ai->transform().position());
    }

    platform::GameObject* player = nullptr;
};

}  // namespace

// The pistol's range is 7, so a follower stops at 0.6 x 7 = 4.2 along its path.
TEST_F(EnemyNavTest, FollowerStopsWithinItsFollowRangeAttacksAndFollowsAgain) {
    startIn(States::Follow, {0, 0, 12});
    ASSERT_TRUE(runUntil(States::Attack, 600));
    EXPECT_LT(distanceToPlayer(), 4.2f + 0.3f);
    EXPECT_GT(distanceToPlayer(), 3.0f) << "it stopped at the follow range, not at the player";
    // The enemy stands near z = 12 - 4.2 = 7.8, so the player is now about 12 away, well past the
    // 4.2 at which it stops.
    player->transform().setPosition({0, 0, 20});
    EXPECT_TRUE(runUntil(States::Follow, 10))
        << "a player beyond the stopping distance is followed again";
}

TEST_F(EnemyNavTest, PlayerAtAnotherHeightSendsTheFollowerBackToItsPatrol) {
    startIn(States::Follow, {0, 0.5f, 12});
    EXPECT_TRUE(runUntil(States::Patrol, 10));
}

TEST_F(EnemyNavTest, ViewRulesWithAngleAndWall) {
    struct Case {
        const char* sensitivity;
        float degrees;
        bool wall;
        bool seen;
    };
    // Strict asks for both the angle and a clear line; Loose is content with one of them, so it
    // fails only at 70 degrees behind the wall.
    const Case cases[] = {{"Strict", 50, false, true}, {"Strict", 70, false, false},
                          {"Strict", 50, true, false}, {"Loose", 70, false, true},
                          {"Loose", 50, true, true},   {"Loose", 70, true, false}};
    for (const Case& c : cases) {
        startIn(States::Flee, {0, 0, 0}, {{"_viewSensitivity", c.sensitivity}});
        const float r = c.degrees * platform::kDeg2Rad;
        player->transform().setPosition({5 * std::sin(r), 0, 5 * std::cos(r)});
        auto& wall = world.createObject("Wall");
        wall.setActive(c.wall);
        // The wall stands halfway to the player, turned across the line of sight. It reaches from
        // y = 0 to 2 and so covers the eye at 0.9.
        wall.transform().setPosition({2.5f * std::sin(r), 1, 2.5f * std::cos(r)});
        wall.transform().setRotation(platform::euler({0, c.degrees, 0}));
        wall.addComponent<platform::BoxCollider>().setSize({3, 2, 0.2f});
        world.step(1);
        ai->CheckSensitivity();
        EXPECT_EQ(ai->canSeeTarget(), c.seen)
            << c.sensitivity << " " << c.degrees << (c.wall ? " behind a wall" : "");
        world.destroy(wall);
        world.destroy(ai->gameObject());
        world.step(1);
    }
}

TEST_F(EnemyTest, BurningToDeathStopsTheBurnFromInsideIt) {
    EnemyController& enemy = makeEnemy();
    world.step(1);
    int died = 0;
    enemy.OnDied.subscribe([&](EnemyController*) { ++died; });
    // At rate 100 the 100 points of health last about a second, so the fatal tick falls inside the
    // 1.2 s. Death then has to end the burn from within that tick, and no later tick may report it
    // again.
    enemy.StartBurning(100);
    advance(1.2f);
    EXPECT_EQ(died, 1);
    EXPECT_EQ(world.find("/Enemy"), nullptr);
}

// A flash is 0.1 s to the hit colour and 0.1 s back; a hit within 0.1 s of the last flash adds
// none.
TEST_F(EnemyTest, HitsCloserThanTheFlashTimeFlashOnce) {
    struct Case {
        float gap;
        bool flashingAtQuarterSecond;
    };
    // The first flash ends at 0.2 s. A hit at 0.05 s adds none, so the colour is back at 0.25 s; a
    // hit at 0.15 s brings another, which is still running then.
    for (const Case c : {Case{0.05f, false}, Case{0.15f, true}}) {
        EnemyController& enemy = makeEnemy();
        advance(0.5f);
        platform::render::Material* material =
            world.find("/Enemy/Body")->getComponent<platform::render::MeshRenderer>()->material();
        const platform::Color original = material->color();
        enemy.TakeDamage(1, BulletType::Normal);
        advance(c.gap);
        enemy.TakeDamage(1, BulletType::Normal);
        advance(0.25f - c.gap);
        EXPECT_EQ(material->color() != original, c.flashingAtQuarterSecond) << c.gap;
        world.destroy(enemy.gameObject());
        world.step(1);
    }
}

TEST_F(EnemyTest, IndicatorPopsOnceForRepeatedAlerts) {
    EnemyController& enemy = makeEnemy();
    auto& indicator = world.createObject("Indicator");
    platform::LoadContext ctx("test");
    platform::readFields(EnemyController::type(), &enemy, Json{{"_indicator", "/Indicator"}}, ctx);
    world.step(1);
    enemy.EnableTargetedIndicator(true);
    enemy.EnableTargetedIndicator(true);
    // Counted before time passes, so a second pop started by the repeated call would show up as 2.
    EXPECT_EQ(platform::tween::tweensOf(indicator.transform()), 1);
    advance(0.3f);
    EXPECT_NEAR(indicator.transform().localScale().x, 1, 1e-3f)
        << "the pop returns to the first scale";
}
