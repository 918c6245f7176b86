#pragma once
// A world with the game's resources, layers and physics settings, physics and tweens, and the
// small targets bullets meet: an enemy-like object, a player-like object and walls.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "game/GameTypes.h"
#include "game/enemies/EnemyController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/Bullet.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenSubsystem.h"

namespace weapons_test {

using platform::Json;
using platform::Vec3;

class WeaponsFixture : public ::testing::Test {
  protected:
    WeaponsFixture() {
        platform::registerEngineTypes();
        Vantorel::registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        res.addRoot(VANTOREL_SOURCE_DIR "/tests/game/weapons/fixtures");
        physics = &world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        platform::LoadContext ctx("test settings");
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
        physics->applySettings(*res.readJson("Settings/Physics"), ctx);
        EXPECT_FALSE(ctx.hadProblems());
    }
    ~WeaponsFixture() override { platform::Layers::reset(); }

    static int layer(const char* name) { return platform::Layers::nameToLayer(name); }

    // An enemy as the level has it: the controller on the root, a trigger hit box tagged "Enemy"
    // on a direct child as its only collider, and a kinematic body that a blast makes simulated
    // for a moment.
    Vantorel::EnemyController& makeEnemy(Vec3 at, int maxHealth = 100, const char* name = "Enemy") {
        auto& root = world.createObject(name);
        root.setActive(false);
        root.transform().setPosition(at);
        auto& body = root.addComponent<platform::Rigidbody>();
        body.setIsKinematic(true);
        body.setUseGravity(false);
        auto& enemy = root.addComponent<Vantorel::EnemyController>();
        platform::LoadContext ctx("test enemy");
        platform::readFields(Vantorel::EnemyController::type(), &enemy,
                             Json{{"_maxHealth", maxHealth}}, ctx);
        root.setLayer(layer("Enemy"));
        addHitBox(root, "Enemy", "Enemy");
        root.setActive(true);
        return enemy;
    }

    // The player as the game scene has it: a body tagged "PlayerRb" on its own layer and a root
    // with controller and health whose trigger hit box, a little wider, is tagged "Player".
    Vantorel::PlayerController& makePlayer(Vec3 at) {
        auto& bodyObject = world.createObject("PlayerBody");
        bodyObject.setTag("PlayerRb");
        bodyObject.setLayer(layer("PlayerBody"));
        bodyObject.transform().setPosition(at);
        auto& rb = bodyObject.addComponent<platform::Rigidbody>();
        rb.setUseGravity(false);
        rb.setFreeze(platform::FreezeRotation);
        auto& capsule = bodyObject.addComponent<platform::CapsuleCollider>();
        capsule.setRadius(0.35f);
        auto& root = world.createObject("Player");
        root.setActive(false);
        root.transform().setPosition(at);
        auto& controller = root.addComponent<Vantorel::PlayerController>();
        controller.playerHealth = &root.addComponent<Vantorel::PlayerHealth>();
        addHitBox(root, "Player", "Player");
        root.setActive(true);
        return controller;
    }

    static platform::GameObject& addHitBox(platform::GameObject& parent, const char* tag,
                                           const char* layerName, float radius = 0.4f) {
        auto& box = parent.world().createObject("HitBox", &parent.transform());
        box.setTag(tag);
        box.setLayer(layer(layerName));
        auto& capsule = box.addComponent<platform::CapsuleCollider>();
        capsule.setRadius(radius);
        capsule.setIsTrigger(true);
        return box;
    }

    platform::GameObject& makeWall(Vec3 at, Vec3 size, bool trigger = false) {
        auto& wall = world.createObject("Wall");
        wall.transform().setPosition(at);
        auto& box = wall.addComponent<platform::BoxCollider>();
        box.setSize(size);
        box.setIsTrigger(trigger);
        return wall;
    }

    // A bullet from a prefab at `at`, fired along `dir` on `layerName`.
    Vantorel::Bullet& fire(const char* prefab, Vec3 at, Vec3 dir, int damage,
                           const char* layerName = "Bullet") {
        const platform::GameObject* tmpl = res.loadPrefab(prefab);
        EXPECT_NE(tmpl, nullptr) << prefab;
        auto& bullet = *world.instantiate(*tmpl, at, platform::quatIdentity())
                            .getComponent<Vantorel::Bullet>();
        bullet.Init(dir, damage, layerName);
        return bullet;
    }

    void runSeconds(float seconds) { world.step(int(seconds * 50.0f + 0.5f), 0.02f); }
    size_t count(const char* name) const { return world.findAllByName(name).size(); }

    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    platform::PhysicsWorld* physics = nullptr;
};

}  // namespace weapons_test
