/*
 * Checks what a death or a hit leaves in the scene: the ragdoll that takes over a dead character's
 * pose, its shock flicker, and the damage number. The ragdoll tests share one path: posedCharacter
 * puts a character prefab into the world and returns its bones in kBones order, and SpawnRagdoll
 * turns that list into a ragdoll that can be compared bone by bone. Prefabs, layers and physics
 * settings are the shipped ones, so editing those assets can fail these tests. Time moves only
 * through world.step.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "game/GameTypes.h"
#include "game/enemies/DamageText.h"
#include "game/enemies/Ragdoll.h"
#include "game/enemies/ShockEffect.h"
#include "game/flow/GameManager.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

using namespace Vantorel;
using platform::GameObject;
using platform::Ref;
using platform::Vec3;

namespace {

// The bones of the character rig, in the order every ragdoll lists them.
const char* const kBones[] = {"Hips",
                              "Hips/Spine",
                              "Hips/Spine/Chest",
                              "Hips/Spine/Chest/Head",
                              "Hips/Spine/Chest/UpperArm_L",
                              "Hips/Spine/Chest/UpperArm_L/LowerArm_L",
                              "Hips/Spine/Chest/UpperArm_L/LowerArm_L/Hand_L",
                              "Hips/Spine/Chest/UpperArm_R",
                              "Hips/Spine/Chest/UpperArm_R/LowerArm_R",
                              "Hips/Spine/Chest/UpperArm_R/LowerArm_R/Hand_R",
                              "Hips/Thigh_L",
                              "Hips/Thigh_L/Shin_L",
                              "Hips/Thigh_L/Shin_L/Foot_L",
                              "Hips/Thigh_R",
                              "Hips/Thigh_R/Shin_R",
                              "Hips/Thigh_R/Shin_R/Foot_R"};

class DeathEffectsTest : public ::testing::Test {
  protected:
    DeathEffectsTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        platform::LoadContext ctx("Settings/Layers");
        platform::Layers::load(*res.readJson("Settings/Layers"), ctx);
    }
    // Layers are reached through static functions, so without this the loaded names would carry
    // over into the next test. The body runs before world is destroyed, so the world is torn down
    // with the layers already reset.
    ~DeathEffectsTest() override { platform::Layers::reset(); }

    // A character of the given look, moved and bent so that its pose is its own.
    std::vector<Ref<GameObject>> posedCharacter(const std::string& look) {
        GameObject* prefab = res.loadPrefab("Characters/" + look);
        EXPECT_NE(prefab, nullptr) << look;
        // The place and the quarter turn about y are far from the defaults, so a ragdoll left at
        // its prefab pose would fail the comparison of world positions and rotations.
        GameObject& character =
            world.instantiate(*prefab, Vec3(3, 0, -2), platform::euler({0, 90, 0}));
        std::vector<Ref<GameObject>> bones;
        for (const char* path : kBones) {
            platform::Transform* bone = character.transform().find(path);
            EXPECT_NE(bone, nullptr) << look << " " << path;
            // A bone that was not found still gets a null entry, so index i goes on meaning
            // kBones[i] for the bones after it.
            bones.emplace_back(bone ? &bone->gameObject() : nullptr);
        }
        // Index 4 is UpperArm_L and 11 is Shin_L. Turning them also moves LowerArm_L, Hand_L and
        // Foot_L in world space. These indices must follow when kBones is reordered.
        bones[4]->transform().setLocalEulerAngles({-70, 0, 20});  // an arm raised
        bones[11]->transform().setLocalEulerAngles({40, 0, 0});   // a knee bent
        return bones;
    }

    platform::World world;
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
};

void expectNear(Vec3 a, Vec3 b, const std::string& what, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

}  // namespace

TEST_F(DeathEffectsTest, RagdollOfEveryLookTakesThePoseAndIsThrownAlongTheHit) {
    struct Case {
        const char* look;
        Vec3 direction;
        float force;
        Vec3 unitPush;  // the direction every body moves in; zero for none
    };
    // The directions other than zero have lengths other than 1, to show that length does not count
    // and force sets the strength: (0, 0, -0.5) must push like (0, 0, -1), and (-1, 0, 1) has
    // length 1.414, which gives 1 / 1.414 = 0.7071 per axis. The zero direction must end in zero
    // velocity, not in NaN from a division by its length.
    const Case cases[] = {
        {"Enemy_Grunt", {2, 0, 0}, 15, {1, 0, 0}},
        {"Enemy_Scout", {0, 0, -0.5f}, 15, {0, 0, -1}},
        {"Enemy_Brute", {0, 0, 0}, 15, {0, 0, 0}},  // a kill by burning: no earlier bullet hit
        {"Player", {-1, 0, 1}, 10, {-0.70710678f, 0, 0.70710678f}},
    };
    for (const Case& c : cases) {
        const std::string look = c.look;
        const std::vector<Ref<GameObject>> bones = posedCharacter(look);
        GameObject* prefab = res.loadPrefab("Characters/Ragdoll_" + look);
        ASSERT_NE(prefab, nullptr) << look;
        const Ragdoll* ragdollTemplate = prefab->getComponent<Ragdoll>();
        ASSERT_NE(ragdollTemplate, nullptr) << look;
        GameObject& dead = bones[0]->transform().root()->gameObject();
        Ragdoll& ragdoll = ragdollTemplate->SpawnRagdoll(dead, bones, c.direction, c.force, false);
        EXPECT_FALSE(ragdoll.gameObject().isTemplate());
        EXPECT_TRUE(ragdoll.gameObject().compareTag("Ragdoll"));
        ASSERT_EQ(ragdoll.bones().size(), bones.size()) << look;
        int pushed = 0;
        for (size_t i = 0; i < bones.size(); ++i) {
            const platform::Transform& mine = ragdoll.bones()[i]->transform();
            const platform::Transform& theirs = bones[i]->transform();
            expectNear(mine.position(), theirs.position(), look + " bone " + kBones[i]);
            // A quaternion and its negative are the same rotation, hence the absolute value. The
            // dot product is the cosine of half the angle between them, so 0.9999 allows about 1.6
            // degrees.
            EXPECT_GT(std::abs(glm::dot(mine.rotation(), theirs.rotation())), 0.9999f)
                << look << " bone " << kBones[i];
            auto* body = mine.gameObject().getComponent<platform::Rigidbody>();
            if (!body) continue;
            // No step has run since the spawn, so gravity and joints have not changed the velocity
            // and it still equals the result of the impulse. With force 15, a body of mass 3 has
            // to move at 5.
            const Vec3 v = body->velocity();
            if (glm::length(c.unitPush) == 0) {
                expectNear(v, Vec3(0), look + " no push on " + kBones[i]);
                continue;
            }
            ++pushed;
            // An impulse of force along the unit direction gives each body force / mass.
            expectNear(v, c.unitPush * (c.force / body->mass()), look + " push on " + kBones[i],
                       1e-3f);
        }
        if (glm::length(c.unitPush) > 0) {
            // Guards against a pass with nothing checked: a prefab that lost its rigidbodies would
            // skip the velocity check for each bone.
            EXPECT_GE(pushed, 10) << look;
        }
        world.destroy(dead);
        world.destroy(ragdoll.gameObject());
        world.step(1);
    }
}

// Under the shipped physics settings the dead lie on the floor and block no bullet, push no living
// character and are not watched by sight volumes (each limb inside one was a pair every step).
TEST_F(DeathEffectsTest, EveryRagdollPartLiesOnTheFloorAndPassesTheLivingAndTheirShots) {
    platform::LoadContext ctx("Settings/Physics");
    platform::PhysicsWorld::of(world)->applySettings(*res.readJson("Settings/Physics"), ctx);
    using platform::Layers;
    const uint32_t passed =
        Layers::mask({"Bullet", "EnemyBullet", "Player", "PlayerBody", "Enemy", "Ignore Raycast"})
            .bits;
    const uint32_t floor = Layers::mask({"Ground"}).bits;
    for (const char* look : {"Enemy_Grunt", "Enemy_Scout", "Enemy_Brute", "Player"}) {
        GameObject* prefab = res.loadPrefab(std::string("Characters/Ragdoll_") + look);
        ASSERT_NE(prefab, nullptr) << look;
        int parts = 0;
        prefab->visit(true, [&](const GameObject& o) {
            if (!o.getComponent<platform::Collider>()) return true;
            ++parts;
            const uint32_t meets = Layers::collidesWith(o.layer());
            EXPECT_EQ(meets & passed, 0u) << look << " " << o.name();
            // Without this half, a layer that collides with nothing would pass, and the dead would
            // fall through the floor.
            EXPECT_NE(meets & floor, 0u) << look << " " << o.name();
            return true;
        });
        EXPECT_GE(parts, 10) << look;
    }
}

TEST_F(DeathEffectsTest, LightningKillWithoutAShockEffectJustLeavesTheRagdoll) {
    const std::vector<Ref<GameObject>> bones = posedCharacter("Enemy_Grunt");
    // A template with the Ragdoll component alone: no bones and no shock effect, while the last
    // argument of SpawnRagdoll below still asks for the shock.
    GameObject& plain = world.createTemplate("PlainRagdoll");
    Ragdoll& withoutShock = plain.addComponent<Ragdoll>();
    GameObject& dead = bones[0]->transform().root()->gameObject();
    Ragdoll& copy = withoutShock.SpawnRagdoll(dead, bones, {1, 0, 0}, 15, true);
    EXPECT_EQ(copy.shockEffect(), nullptr);
    // 100 steps of 0.02 s make 2 s, longer than the 1.2 s a full flicker takes, 4 x (0.2 + 0.1).
    world.step(100, 0.02f);
    EXPECT_NE(world.find("PlainRagdoll"), nullptr);
}

// The shipped grunt ragdoll flickers see-through for 0.2 s and back for 0.1 s, four times,
// with its skeleton shown, then keeps its own look.
TEST_F(DeathEffectsTest, ShockFlickersFourTimesAndEndsInTheOwnLook) {
    // Inactive, so the manager does not start a level; the flicker only reads its material.
    GameObject& managerObject = world.createObject("GameManager");
    managerObject.setActive(false);
    GameManager& manager = managerObject.addComponent<GameManager>();
    auto* glass = res.load<platform::render::Material>("Materials/SeeThrough");
    manager.seeThroughMaterial = glass;
    // The flicker finds the see-through material through this static pointer, so it is set before
    // the ragdoll is spawned.
    GameManager::Instance = &manager;
    const std::vector<Ref<GameObject>> bones = posedCharacter("Enemy_Grunt");
    const Ragdoll* ragdollTemplate =
        res.loadPrefab("Characters/Ragdoll_Enemy_Grunt")->getComponent<Ragdoll>();
    Ragdoll& ragdoll = ragdollTemplate->SpawnRagdoll(bones[0]->transform().root()->gameObject(),
                                                     bones, {1, 0, 0}, 15, true);
    ASSERT_NE(ragdoll.shockEffect(), nullptr);
    platform::Transform& root = ragdoll.transform();
    auto* chest = root.find("Hips/Spine/Chest/Chest_Mesh")
                      ->gameObject()
                      .getComponent<platform::render::MeshRenderer>();
    GameObject& skeleton = root.find("Hips/Spine/Chest/Chest_Skeleton")->gameObject();
    const auto own = chest->sharedMaterials();
    ASSERT_NE(own.front(), glass);
    auto seeThrough = [&] { return chest->sharedMaterials().front() == glass; };

    // The looks in runs: which look and whether the skeleton shows, and for how long.
    constexpr float kFrame = 0.01f;
    struct Run {
        std::string look;
        float seconds;
    };
    std::vector<Run> runs;
    world.step(1, kFrame);
    // 150 frames of 0.01 s cover 1.5 s, past the 1.2 s of flicker, so the last run is what remains
    // afterwards.
    for (int frame = 0; frame < 150; ++frame) {
        const std::string look =
            std::string(seeThrough() ? "glass" : "own") + (skeleton.activeSelf() ? "+bones" : "");
        if (runs.empty() || runs.back().look != look) runs.push_back({look, 0});
        runs.back().seconds += kFrame;
        world.step(1, kFrame);
    }
    // Four pairs of see-through and own look, and the final rest. The last flicker run and the
    // rest differ in the skeleton alone, which is why the name of a run includes it.
    ASSERT_EQ(runs.size(), 9u);
    for (size_t i = 0; i < 8; ++i) {
        const bool glassRun = i % 2 == 0;
        EXPECT_EQ(runs[i].look, glassRun ? "glass+bones" : "own+bones") << i;
        EXPECT_NEAR(runs[i].seconds, glassRun ? 0.2f : 0.1f, 0.025f) << i;
    }
    EXPECT_EQ(runs[8].look, "own") << "the skeleton hides at the end";
    EXPECT_EQ(chest->sharedMaterials(), own);
    // The manager dies with this test's world, so the static pointer must not outlive the test.
    GameManager::Instance = nullptr;
}

TEST_F(DeathEffectsTest, DamageNumberPopsRisesAndRemovesItself) {
    platform::Random::initState(7);
    GameObject* prefab = res.loadPrefab("Prefabs/UI/DamageText");
    ASSERT_NE(prefab, nullptr);
    GameObject& canvas = world.createObject("Canvas");
    canvas.addComponent<platform::ui::RectTransform>();
    GameObject& number = world.instantiate(*prefab, &canvas.transform());
    auto* text = number.getComponent<platform::ui::Text>();
    auto* rect = number.getComponent<platform::ui::RectTransform>();
    const float startY = rect->anchoredPosition().y;
    number.getComponent<DamageText>()->SetText("55", 7, 0.12f);
    EXPECT_EQ(text->text(), "-55");
    EXPECT_EQ(text->fontSize(), 7);
    EXPECT_FLOAT_EQ(number.transform().localScale().x, 2.5f) << "large at once";
    EXPECT_FLOAT_EQ(text->color().a, 0) << "then fades in";

    constexpr float kFrame = 0.01f;
    // 0.13 s, just past the 0.12 s given to SetText, so the shrink and the fade-in have ended. The
    // rise runs 0.5 s: OutExpo, 1 - 2^(-10t), at t = 0.13 / 0.5 = 0.26 has covered about 84
    // percent of it.
    world.step(13, kFrame);
    const float settled = number.transform().localScale().x;
    EXPECT_GE(settled, 1.2f);
    EXPECT_LE(settled, 1.5f);
    EXPECT_FLOAT_EQ(text->color().a, 1);
    const float rise = rect->anchoredPosition().y - startY;
    EXPECT_GT(rise, 1.5f) << "OutExpo covers most of the rise early";
    EXPECT_LT(rise, 5.0f);

    // 13 + 35 frames reach 0.48 s and the 4 below 0.52 s, which puts the 0.5 s end between the two
    // lookups.
    world.step(35, kFrame);
    ASSERT_NE(world.find("/Canvas/DamageText"), nullptr) << "still rising at 0.48 s";
    world.step(4, kFrame);
    EXPECT_EQ(world.find("/Canvas/DamageText"), nullptr) << "gone once the 0.5 s rise ends";
}
