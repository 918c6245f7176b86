/*
 * Checks how the player's weapon finds a target, decides to fire, spaces its shots and is swapped
 * for another. Each test builds a shooter and simple enemies in a physics world that uses the
 * game's own layer and collision settings. The search for a target runs while the world steps,
 * whereas dropping a target and firing happen in the shooting step, which the tests call
 * themselves after the world has moved. A test that steps only the world can therefore gain a
 * target but fires no shot.
 */
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/player/PlayerShooting.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/GunModel.h"
#include "game/weapons/Weapon.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/SphereCollider.h"
#include "platform/tween/TweenSubsystem.h"

using namespace Vantorel;
using platform::Json;
using platform::Vec3;

namespace {

// Seconds per frame: twenty frames make one second, so a time in a test is its frame count divided
// by 20.
constexpr float kFrame = 0.05f;

// A shooter at the origin facing +z with an eye, one hand position and a range ring, holding the
// pistol (range 9). Without a player controller, shots create their bullets at once.
class PlayerShootingTest : public ::testing::Test {
  protected:
    // The layer table is loaded before any object asks for a layer by name. The pistol loaded here
    // comes from the same path as the shooter's weapon, so its fire interval can be compared with
    // the shots.
    PlayerShootingTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        auto& physics = world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        platform::LoadContext ctx("test settings");
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
        physics.applySettings(*res.readJson("Settings/Physics"), ctx);
        EXPECT_FALSE(ctx.hadProblems());
        pistol = res.load<Weapon>("Weapons/Pistol");
    }

    // The layer table is shared by the whole process and not owned by the world, so it is cleared
    // for the tests that follow.
    ~PlayerShootingTest() override { platform::Layers::reset(); }

    PlayerShooting& makeShooter() {
        auto& root = world.createObject("Player");
        // The root is inactive while it is put together and becomes active only when its fields
        // are set; Init comes last because it needs both.
        root.setActive(false);
        auto& eye = world.createObject("Eye", &root.transform());
        eye.transform().setLocalPosition({0, 1, 0});
        auto& hand = world.createObject("Hand", &root.transform());
        hand.transform().setLocalPosition({0.2f, 1, 0.3f});
        world.createObject("Ring", &root.transform());
        auto& shooting = root.addComponent<PlayerShooting>();
        // The fields name their objects by absolute path, so the root must be called Player and
        // there may be only one at a time. All three weapon classes share the one hand, which lets
        // a test equip any of them.
        const Json values = {
            {"_currentWeapon", {{"asset", "Weapons/Pistol"}}},
            {"_eye", "/Player/Eye"},
            {"_gunPoint", Json::array({{{"weaponClass", "Pistol"}, {"point", "/Player/Hand"}},
                                       {{"weaponClass", "Shotgun"}, {"point", "/Player/Hand"}},
                                       {{"weaponClass", "Rifle"}, {"point", "/Player/Hand"}}})},
            {"_enemyMask", {"Enemy"}},
            {"_rangeIndicator", "/Player/Ring"}};
        platform::LoadContext ctx("test");
        platform::readFields(PlayerShooting::type(), &shooting, values, ctx);
        EXPECT_FALSE(ctx.hadProblems());
        root.setActive(true);
        shooting.Init(nullptr);
        return shooting;
    }

    // An enemy root with its hit box, as the enemy prefabs have it.
    platform::GameObject& makeEnemy(const std::string& name, Vec3 position) {
        auto& root = world.createObject(name);
        // The position belongs to the root, while the hit box sits 1 above it, level with the
        // shooter's eye. The tests compare targets with this root, not with the hit box that
        // carries the collider.
        root.transform().setPosition(position);
        auto& hitBox = world.createObject("HitBox", &root.transform());
        hitBox.setTag("Enemy");
        // The layer must match the shooter's enemy mask, or the search would pass the enemy by.
        hitBox.setLayer(platform::Layers::nameToLayer("Enemy"));
        hitBox.transform().setLocalPosition({0, 1, 0});
        auto& collider = hitBox.addComponent<platform::SphereCollider>();
        collider.setRadius(0.5f);
        collider.setIsTrigger(true);
        return root;
    }

    // One frame as the player controller runs it: the world, then the shooting step. Returns the
    // bullets the step created (earlier ones may already have hit and gone).
    size_t frame(PlayerShooting& shooting) {
        world.step(1, kFrame);
        // Counted after the world step, because bullets may vanish during it. Counting earlier
        // could make the unsigned difference wrap round to a huge number.
        const size_t before = bulletCount();
        shooting.RunInUpdate({0, 0});
        return bulletCount() - before;
    }

    size_t bulletCount() const { return world.findObjectsOfType<Bullet>().size(); }

    // Has to be declared before the resources, whose initializer uses it.
    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    Weapon* pistol = nullptr;
};

}  // namespace

TEST_F(PlayerShootingTest, NearestEnemyStaysTargetUntilOutOfRange) {
    PlayerShooting& shooting = makeShooter();
    platform::GameObject& near = makeEnemy("Near", {0, 0, 4});
    platform::GameObject& far = makeEnemy("Far", {4, 0, 4.5f});  // about 6 away
    world.step(5, kFrame);
    ASSERT_EQ(shooting.currentEnemyRoot(), &near);
    EXPECT_NEAR(glm::length(shooting.CurrentTargetDirection() - Vec3(0, 0, 1)), 0, 1e-5f);

    // The other enemy is now 2 away and the held one 4, so a search that always took the nearest
    // would switch here.
    far.transform().setPosition({0, 0, -2});
    world.step(5, kFrame);
    EXPECT_EQ(shooting.currentEnemyRoot(), &near)
        << "a held target is kept when another comes nearer";

    // Just outside the pistol's range of 9. A single frame is enough to lose the target, without
    // waiting for the next search.
    near.transform().setPosition({0, 0, 9.5f});
    frame(shooting);
    EXPECT_FALSE(shooting.isTargetingEnemy())
        << "dropped in the frame step after leaving the range";
    EXPECT_EQ(shooting.CurrentTargetDirection(), Vec3(0));
    // Only the world steps here, which is enough for the next search to run.
    world.step(4, kFrame);
    EXPECT_EQ(shooting.currentEnemyRoot(), &far) << "the next search picks the other enemy";
}

TEST_F(PlayerShootingTest, FiresOnlyAtAnEnemyInFrontAtTheSameHeight) {
    struct Case {
        // The second case is refused for its height alone: the hit box reaches from 0.8 to 1.8
        // there, so it still crosses the eye's height of 1.
        const char* what;
        float enemyHeight;
        bool wall;
        bool fires;
    };
    for (const Case c :
         {Case{"level enemy in front", 0, false, true}, Case{"0.3 higher", 0.3f, false, false},
          Case{"behind a wall", 0, true, false}}) {
        PlayerShooting& shooting = makeShooter();
        makeEnemy("Enemy", {0, c.enemyHeight, 5});
        if (c.wall) {
            auto& wall = world.createObject("Wall");
            // Halfway to the enemy and 3 by 3 in size, the wall covers the straight line from eye
            // to hit box.
            wall.transform().setPosition({0, 1, 2.5f});
            wall.addComponent<platform::BoxCollider>().setSize({3, 3, 0.2f});
        }
        size_t fired = 0;
        // 0.6 s: past the first search and the fire interval.
        for (int i = 0; i < 12; ++i) fired += frame(shooting);
        // A target is held in each case, even behind the wall, so a missing shot comes from the
        // decision to fire and not from a failed search.
        EXPECT_TRUE(shooting.isTargetingEnemy()) << c.what;
        EXPECT_EQ(fired > 0, c.fires) << c.what;
        // The next shooter uses the same paths and the next enemy the same name, so the old ones
        // must be gone first. Bullets are removed separately so that none flies on into the next
        // case.
        for (const char* n : {"Player", "Enemy", "Wall"})
            if (auto* o = world.find(n)) world.destroyImmediate(*o);
        for (Bullet* b : world.findObjectsOfType<Bullet>()) world.destroyImmediate(b->gameObject());
    }
}

TEST_F(PlayerShootingTest, ShotsAreAFireIntervalApartWithABulletPerShootPoint) {
    PlayerShooting& shooting = makeShooter();
    GunModel* gun = shooting.currentGunModel();
    ASSERT_NE(gun, nullptr) << "the designer's weapon is in the hand after set-up";
    // Tops the model up to five points, however many it brings, so the expected bullet count does
    // not depend on the model.
    while (gun->shootPoints.size() < 5) {
        auto& point = world.createObject("ShootPoint", &gun->transform());
        point.transform().setLocalPosition({0, 0, 0.2f});
        gun->shootPoints.emplace_back(&point);
    }
    // This enemy has a hit box but no health, so it stays a target for all 30 frames, 1.5 s,
    // however often it is hit.
    makeEnemy("Enemy", {0, 0, 6});
    std::vector<int> shotFrames;
    for (int i = 0; i < 30; ++i) {
        const size_t fired = frame(shooting);
        if (fired == 0) continue;
        EXPECT_EQ(fired, 5u) << "one bullet per shoot point";
        shotFrames.push_back(i);
    }
    // With fewer than two shots the loop below would compare nothing and pass.
    ASSERT_GE(shotFrames.size(), 2u);
    // Times are whole frames, so a gap may be longer than the interval but never shorter. The
    // small allowance covers rounding: a gap of 10 frames is 0.5 s only up to float precision.
    for (size_t i = 1; i < shotFrames.size(); ++i)
        EXPECT_GE((shotFrames[i] - shotFrames[i - 1]) * kFrame, pistol->fireInterval - 1e-4f);
}

TEST_F(PlayerShootingTest, EquipSwapsTheGunModelAndSizesTheRangeRing) {
    PlayerShooting& shooting = makeShooter();
    GunModel* first = shooting.currentGunModel();
    Weapon* shotgun = res.load<Weapon>("Weapons/Shotgun");
    // Set here so that the ring size expected below does not depend on the range stored with the
    // weapon.
    shotgun->range = 10;
    shooting.EquipWeapon(nullptr, shotgun, false, false);
    world.step(6, kFrame);
    EXPECT_EQ(shooting.currentWeapon(), shotgun);
    ASSERT_NE(shooting.currentGunModel(), nullptr);
    // The old model may already be destroyed, so its pointer is only compared and never followed.
    EXPECT_NE(shooting.currentGunModel(), first);
    EXPECT_EQ(world.findObjectsOfType<GunModel>().size(), 1u) << "the old model is destroyed";
    // The model hangs on the shooter itself, although the hand is what the weapon classes refer
    // to.
    EXPECT_EQ(shooting.currentGunModel()->transform().parent(), &shooting.transform());
    // A range of 10 must give a ring scale of 4.
    EXPECT_NEAR(world.find("/Player/Ring")->transform().localScale().x, 4, 1e-4f);
}
