/*
 * Fires bullets and grenades made from the shipped prefabs at enemies, players and walls, and
 * checks what is left: health, dead direction, AI state and the number of effects. A typical test
 * places its targets, steps the world once so they are in place, fires, runs some seconds and then
 * looks. A bullet that may be gone by then is held through a Ref, which turns false when its
 * object is destroyed. Tests that loop over cases share one world, so each round removes its
 * objects before the next begins.
 */
#include <cmath>
#include <optional>
#include <vector>

#include "WeaponsFixture.h"
#include "game/enemies/EnemyAI.h"
#include "platform/core/Log.h"
#include "platform/physics/SphereCollider.h"

using namespace Vantorel;
using namespace weapons_test;

namespace {

class BulletTest : public WeaponsFixture {};

// The tolerance holds for each axis on its own, not for the distance between the points. A
// tolerance of 0 asks for equal values.
void expectNear(Vec3 actual, Vec3 expected, float tolerance, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
    EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
}

}  // namespace

TEST_F(BulletTest, InitFacesTheShotPushesLevelAndTakesLayerAndDamage) {
    // The direction has length 1 (0.36 + 0.64) and a large upward part. A level velocity together
    // with an unchanged forward therefore shows that push and facing are handled separately.
    Bullet& bullet = fire("Prefabs/Weapons/Bullet", {0, 1, 0}, {0.6f, 0.8f, 0}, 12, "EnemyBullet");
    auto* body = bullet.getComponent<platform::Rigidbody>();
    expectNear(body->velocity(), {18, 0, 0}, 1e-4f,
               "impulse of unit mass: the vertical part is dropped");
    expectNear(bullet.transform().forward(), {0.6f, 0.8f, 0}, 1e-5f, "it still faces the shot");
    EXPECT_EQ(bullet.gameObject().layer(), layer("EnemyBullet"));
    EXPECT_EQ(bullet.damage(), 12);

    // Has to exist before the shot, since the message is logged while fire() sets the bullet up.
    platform::LogCapture log;
    Bullet& lost = fire("Prefabs/Weapons/Bullet", {0, 5, 0}, {0, 0, 1}, 1, "Bulet");
    EXPECT_TRUE(log.contains("no layer is named \"Bulet\""))
        << "a misspelt layer is named, and it flies on";
    EXPECT_EQ(lost.gameObject().layer(), layer("Bullet"));
}

// Scaled seconds: at half speed the four seconds take eight real ones.
TEST_F(BulletTest, BulletThatMeetsNothingGoesAfterFourScaledSecondsWithoutEffect) {
    // runSeconds counts unscaled time: 7.9 seconds make 3.95 scaled ones, just short of the limit,
    // and 0.2 more make 4.05, just past it.
    world.time().timeScale = 0.5f;
    platform::Ref<Bullet> bullet = &fire("Prefabs/Weapons/Bullet", {0, 1, 0}, {0, 0, 1}, 10);
    runSeconds(7.9f);
    EXPECT_TRUE(bullet) << "3.95 scaled seconds";
    runSeconds(0.2f);
    EXPECT_FALSE(bullet);
    // Running out of time is not a hit, so no spark is left behind.
    EXPECT_EQ(count("HitSpark"), 0u);
}

// Which bullets reach which hit boxes is the layer table's doing; what they do there, the tags'.
TEST_F(BulletTest, BulletsHitWhatTheirSideAimsAtAndEndAtAnyTrigger) {
    struct Case {
        const char* target;
        const char* bulletLayer;
        bool damaged;
        bool ends;  // with its hit effect
    };
    for (const Case c :
         {Case{"enemy", "Bullet", true, true}, Case{"enemy", "EnemyBullet", false, false},
          Case{"player", "EnemyBullet", true, true}, Case{"player", "Bullet", false, false},
          Case{"plain trigger", "Bullet", false, true}}) {
        SCOPED_TRACE(std::string(c.target) + " / " + c.bulletLayer);
        const std::string target = c.target;
        // At most one of the two pointers is set. For the plain trigger both stay null, so that
        // case checks just the bullet's end and its spark.
        EnemyController* enemy = target == "enemy" ? &makeEnemy({0, 1, 5}) : nullptr;
        PlayerController* player = target == "player" ? &makePlayer({0, 1, 5}) : nullptr;
        if (target == "plain trigger") makeWall({0, 1, 5}, {1, 1, 1}, true);
        world.step(1, 0.02f);
        platform::Ref<Bullet> bullet =
            &fire("Prefabs/Weapons/Bullet", {0, 1, 0}, {0, 0, 1}, 30, c.bulletLayer);
        runSeconds(0.5f);
        if (enemy) {
            EXPECT_EQ(enemy->currentHealth(), c.damaged ? 70 : 100);
        }
        if (player) {
            EXPECT_EQ(player->playerHealth->currentHealth(), c.damaged ? 70 : 100);
        }
        // A bullet that doesn't meet its target must still be flying after half a second, so
        // passing through is checked as well as hitting.
        EXPECT_EQ(!bullet, c.ends);
        EXPECT_EQ(count("HitSpark"), c.ends ? 1u : 0u);
        // Bullets that flew on and sparks that still linger are removed too; a spark left from one
        // case would be counted in the next.
        for (const char* name : {"Enemy", "Player", "PlayerBody", "Wall", "HitSpark", "Bullet"})
            for (platform::GameObject* o : world.findAllByName(name)) world.destroyImmediate(*o);
    }
}

TEST_F(BulletTest, DirectHitSetsTheDeadDirectionBeforeTheKillingDamage) {
    // With 20 health against 25 damage, the one hit kills.
    EnemyController& enemy = makeEnemy({3, 1, 3}, 20);
    // Stays empty if the enemy never dies, so a missing death fails the test and isn't mistaken
    // for a zero direction.
    std::optional<Vec3> directionAtDeath;
    BulletType killedBy = BulletType::Normal;
    // The values are read inside the event because the order is what is tested. Read afterwards, a
    // direction set after the damage would look just as right.
    enemy.OnDied.subscribe([&](EnemyController* dying) {
        directionAtDeath = dying->deadDirection();
        killedBy = dying->lastDamageType();
    });
    world.step(1, 0.02f);
    fire("Prefabs/Weapons/LightningBullet", {0, 1, 0}, glm::normalize(Vec3{1, 0, 1}), 25);
    runSeconds(0.5f);
    ASSERT_TRUE(directionAtDeath.has_value());
    expectNear(*directionAtDeath, glm::normalize(Vec3{1, 0, 1}), 1e-4f,
               "the ragdoll falls away from the shooter");
    EXPECT_EQ(killedBy, BulletType::Lighting) << "the bullet's kind travels with the hit";
}

TEST_F(BulletTest, PlayerHitSetsItsDeadDirection) {
    PlayerController& player = makePlayer({-4, 1, 0});
    world.step(1, 0.02f);
    fire("Prefabs/Weapons/Bullet", {0, 1, 0}, {-1, 0, 0}, 15, "EnemyBullet");
    runSeconds(0.5f);
    EXPECT_EQ(player.playerHealth->currentHealth(), 85);
    // The player survives with 85 health, so the direction is recorded on any hit and not just on
    // a fatal one.
    expectNear(player.playerHealth->deadDirection(), {-1, 0, 0}, 1e-5f, "");
}

// Fired into a corner, the grenade touches the wall and the floor in the same step; it still
// blasts once.
TEST_F(BulletTest, GrenadeBlastsOnceAtItsFirstContactWhetherTriggerOrSolid) {
    // Trigger and solid contacts reach a bullet through different callbacks, so both ways are run.
    for (const bool solid : {false, true}) {
        SCOPED_TRACE(solid ? "solid grenade" : "trigger grenade");
        EnemyController& enemy = makeEnemy({2, 1, 3});
        makeWall({0, 1, 4}, {4, 2, 0.4f});
        makeWall({0, 0, 3}, {4, 0.4f, 4});
        world.step(1, 0.02f);
        // The wall's near face is at z 3.8 and the floor's top at y 0.2, so the grenade's centre
        // starts 0.1 from each and meets both at once.
        Bullet& grenade = fire("Prefabs/Weapons/Grenade", {0, 0.3f, 3.7f}, {0, 0, 1}, 10);
        // Switched after firing but before the next step, so the first contact already happens in
        // the chosen mode.
        grenade.getComponent<platform::SphereCollider>()->setIsTrigger(!solid);
        runSeconds(1.0f);
        EXPECT_EQ(count("Blast"), 1u);
        // One blast of 10 leaves 90; a second would leave 80, even if its effect were missed by
        // the count.
        EXPECT_EQ(enemy.currentHealth(), 90);
        for (const char* name : {"Enemy", "Wall", "Blast", "Grenade"})
            for (platform::GameObject* o : world.findAllByName(name)) world.destroyImmediate(*o);
    }
}

// Only hit boxes whose parent holds the enemy count; the player is hurt once however many of its
// hit boxes the sphere holds; nothing outside the range is touched.
TEST_F(BulletTest, GrenadeBlastDamagesEveryoneInRangeOncePerHitBoxAndThePlayerOnce) {
    EnemyController& near = makeEnemy({1, 1, 0}, 100, "Near");
    EnemyController& far = makeEnemy({-3, 1, 0}, 100, "Far");
    EnemyController& twoBoxes = makeEnemy({0, 1, 2}, 100, "TwoBoxes");
    // The second hit box makes the blast count twice for this enemy: 100 - 2 x 10 = 80.
    addHitBox(twoBoxes.gameObject(), "Enemy", "Enemy", 0.2f);
    EnemyController& deep = makeEnemy({0, 1, -2}, 100, "Deep");
    auto& nested = world.createObject("Holder", &deep.gameObject().transform());
    // The false keeps the box's local placement, and the new holder sits at its parent's origin,
    // so the box stays in range. What changes is its parent, which no longer holds the enemy.
    world.find("/Deep/HitBox")->transform().setParent(&nested.transform(), false);
    EnemyController& outside = makeEnemy({5, 1, 0}, 100, "Outside");
    PlayerController& player = makePlayer({-1, 1, -1});
    addHitBox(player.gameObject(), "Player", "Player", 0.3f);
    world.step(1, 0.02f);

    Bullet& grenade = fire("Prefabs/Weapons/Grenade", {0, 1, 0}, {0, 0, 1}, 10);  // blast range 3.5
    // Called directly, so the blast is centred on (0, 1, 0) and the distances can be read from the
    // positions: 1, 3, 2 and 2 are inside 3.5, while 5 is not.
    grenade.Blast();
    EXPECT_EQ(near.currentHealth(), 90);
    EXPECT_EQ(far.currentHealth(), 90);
    EXPECT_EQ(twoBoxes.currentHealth(), 80);
    EXPECT_EQ(deep.currentHealth(), 100) << "the enemy sits above the hit box's parent";
    EXPECT_EQ(outside.currentHealth(), 100);
    EXPECT_EQ(player.playerHealth->currentHealth(), 90);
    // The direction is the way the grenade points, not the way from the blast to the player, which
    // would be towards (-1, 0, -1).
    expectNear(player.playerHealth->deadDirection(), {0, 0, 1}, 1e-5f, "the grenade's facing");
    expectNear(near.deadDirection(), Vec3{0}, 0, "a blast leaves the enemy's dead direction alone");
    world.step(1, 0.02f);
    EXPECT_EQ(count("Blast"), 1u);
}

// The push falls off linearly to nothing at six units from the blast, and the body settles back
// to kinematic after 0.8 seconds.
TEST_F(BulletTest, BlastPushFallsOffWithDistanceAndSettles) {
    // Health of 1000 against a damage of 1 keeps both enemies alive, so their bodies are still
    // there to be pushed and to settle.
    EnemyController& near = makeEnemy({1.5f, 1, 0}, 1000, "Near");
    EnemyController& far = makeEnemy({-3, 1, 0}, 1000, "Far");
    world.step(1, 0.02f);
    Bullet& grenade = fire("Prefabs/Weapons/Grenade", {0, 1, 0}, {0, 0, 1}, 1);
    platform::LoadContext ctx("test");
    // Replaces the prefab's range of 3.5 on this one grenade, and has to be done before Blast()
    // uses it.
    platform::readFields(Bullet::type(), &grenade, Json{{"_blastRange", 4}}, ctx);
    grenade.Blast();
    // The force turns into velocity during a step, so exactly one is run before the speeds are
    // read.
    world.step(1, 0.02f);
    auto* nearBody = near.getComponent<platform::Rigidbody>();
    auto* farBody = far.getComponent<platform::Rigidbody>();
    EXPECT_FALSE(nearBody->isKinematic());
    const float nearPush = nearBody->velocity().x;
    // Negated because this enemy stands on the negative side and is pushed the other way.
    const float farPush = -farBody->velocity().x;
    // At 1.5 units the push is 10 x 0.75 x 0.02 = 0.15; at 3 units it is 10 x 0.5 x 0.02 = 0.10,
    // which gives the ratio of 2/3 checked next.
    EXPECT_NEAR(nearPush, 10 * (1 - 1.5f / 6) * 0.02f, 1e-4f)
        << "a force of 10 over one 0.02 s step";
    EXPECT_NEAR(farPush / nearPush, (1 - 3.0f / 6) / (1 - 1.5f / 6), 1e-3f);
    // With the step above this makes 0.92 seconds, past the 0.8 the body needs to settle.
    runSeconds(0.9f);
    EXPECT_TRUE(nearBody->isKinematic());
    EXPECT_FALSE(nearBody->useGravity());
}

TEST_F(BulletTest, HitEffectGoesThreeSecondsAfterTheHit) {
    makeWall({0, 1, 2}, {2, 2, 1});
    world.step(1, 0.02f);
    // Stepping until the bullet is gone starts the three seconds at the hit itself, whatever the
    // flight took.
    platform::Ref<Bullet> bullet = &fire("Prefabs/Weapons/Bullet", {0, 1, 0}, {0, 0, 1}, 5);
    while (bullet) world.step(1, 0.02f);
    ASSERT_EQ(count("HitSpark"), 1u);
    runSeconds(2.9f);
    EXPECT_EQ(count("HitSpark"), 1u);
    runSeconds(0.2f);
    EXPECT_EQ(count("HitSpark"), 0u);
}

// A shot into an idle enemy's sight volume from behind: the player's bullets and grenades alert
// it and fly on to the hit box; the enemies' own bullets pass without a word.
TEST_F(BulletTest, PlayerShotsCrossingASightVolumeAlertTheEnemyAndFlyOn) {
    struct Case {
        const char* prefab;
        const char* layer;
        bool alerts;
        float intoVolume;  // seconds until it is inside the volume, short of the hit box
    };
    // The sight sphere has radius 6 and the shot starts 9 away, so it must cover about 3 units to
    // be inside. The grenade is given more time for that than the bullet.
    const Case cases[] = {{"Prefabs/Weapons/Bullet", "Bullet", true, 0.14f},
                          {"Prefabs/Weapons/Grenade", "Bullet", true, 0.3f},
                          {"Prefabs/Weapons/Bullet", "EnemyBullet", false, 0.14f}};
    for (const Case& c : cases) {
        EnemyController& enemy = makeEnemy({0, 0, 0}, 1000);
        platform::GameObject& root = enemy.gameObject();
        // Switched off while the sight volume and the AI are added, so that the AI comes alive
        // with its references already set.
        root.setActive(false);
        auto& sight = world.createObject("Sight", &root.transform());
        sight.setLayer(layer("Ignore Raycast"));
        auto& sphere = sight.addComponent<platform::SphereCollider>();
        sphere.setRadius(6);
        sphere.setIsTrigger(true);
        auto& ai = root.addComponent<EnemyAI>();
        platform::LoadContext ctx("test");
        platform::readFields(EnemyAI::type(), &ai, Json{{"_sphereCollider", "/Enemy/Sight"}}, ctx);
        platform::readFields(EnemyController::type(), &enemy, Json{{"_enemyAI", "/Enemy"}}, ctx);
        ASSERT_FALSE(ctx.hadProblems());
        root.setActive(true);
        world.step(1, 0.02f);
        // Confirms that the enemy's own sight hasn't started the chase, so a later change of state
        // comes from the shot.
        ASSERT_EQ(ai.CurrentState(), EnemyAI::EnemyAIStates::Idle);

        // From 9 behind, flying toward the enemy's back.
        Bullet& shot = fire(c.prefab, {0, 1, -9}, {0, 0, 1}, 7, c.layer);
        // Taken before time passes: after a hit the plain reference would point to a destroyed
        // bullet, while this one can still be asked.
        const platform::Ref<Bullet> alive(shot);
        runSeconds(c.intoVolume);
        EXPECT_EQ(ai.CurrentState() == EnemyAI::EnemyAIStates::Follow, c.alerts)
            << c.prefab << " on " << c.layer;
        EXPECT_TRUE(alive) << c.prefab << " on " << c.layer << " flies on through the volume";
        runSeconds(0.6f);
        const bool hitsEnemies = std::string(c.layer) == "Bullet";
        EXPECT_EQ(enemy.currentHealth() < 1000, hitsEnemies) << c.prefab << " on " << c.layer;
        // The next case looks up /Enemy and /Enemy/Sight by path again, so this enemy has to be
        // gone by then.
        world.destroy(root);
        if (alive) world.destroy(alive->gameObject());
        // Longer than the three seconds a hit spark lasts, so the next case starts without
        // leftovers.
        runSeconds(3.2f);  // hit sparks and blasts go
    }
}

// The shipped layer pairs of the volumes: a sight volume meets the player and the player's shots
// but no other enemy (in a crowd every volume would meet every enemy near it); the flame's reach
// meets enemies, and every bullet flies through it rather than ending on it.
TEST_F(BulletTest, ShippedVolumesMeetOnlyWhatTheyLookFor) {
    struct Case {
        const char* a;
        const char* b;
        bool meet;
    };
    const Case cases[] = {
        {"Ignore Raycast", "Player", true},       {"Ignore Raycast", "Bullet", true},
        {"Ignore Raycast", "Enemy", false},       {"Ignore Raycast", "Ignore Raycast", false},
        {"Ignore Raycast", "EnemyBullet", false}, {"FlameReach", "Enemy", true},
        {"FlameReach", "Bullet", false},          {"FlameReach", "EnemyBullet", false},
        {"FlameReach", "Ignore Raycast", false},
    };
    for (const Case& c : cases) {
        // An unknown name gives a negative number. Checking this first makes a renamed layer fail
        // here under its name and not as a wrong pair.
        ASSERT_GE(layer(c.a), 0) << c.a;
        ASSERT_GE(layer(c.b), 0) << c.b;
        EXPECT_EQ(platform::Layers::collide(layer(c.a), layer(c.b)), c.meet) << c.a << " / " << c.b;
    }
}
