/*
 * Loads character and ragdoll prefabs from the resource folder, runs them in a world with physics
 * and animation, and checks the poses, log output and body motion that result. The base fixture
 * sets up that world; the ragdoll fixture adds a posed character and a ragdoll spawned at the same
 * position. Ragdoll tests that check a pose or motion call alignBones first, which copies the pose
 * and applies the push, and step the world afterwards if motion matters. Bones are matched by
 * their index in bonesOf, so its order must agree between the two objects.
 */
#include <gtest/gtest.h>

#include <memory>

#include "AnimFixture.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/RagdollPose.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderTypes.h"

using namespace animtest;

namespace {

const char* const kLooks[] = {"Player", "Enemy_Grunt", "Enemy_Brute", "Enemy_Scout"};

class CharacterTest : public ::testing::Test {
  protected:
    // The member initialisers below have run before this body, so physics is already in the world
    // when the animation system is added. The types are registered here, ahead of any spawn by a
    // test or a derived fixture.
    CharacterTest() {
        registerAnimTypes();
        render::registerRenderTypes();
        registerPhysicsTypes();
        TypeRegistry::add<Transform>();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        world.addSubsystem(std::make_unique<AnimationSystem>());
    }
    GameObject& spawn(const std::string& prefab, Vec3 at = {0, 0, 0}) {
        GameObject* t = res.loadPrefab(prefab);
        EXPECT_NE(t, nullptr) << prefab;
        return world.instantiate(*t, at, quatIdentity());
    }

    // Must stay the first member: the two references below are initialised from it in declaration
    // order and refer to objects handed to it.
    World world;
    Resources& res = world.addService(std::make_shared<Resources>(world));
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());
};

TEST_F(CharacterTest, EveryLookHasTheWholeRigAndPlaysEveryStateQuietly) {
    LogCapture log;
    for (const char* look : kLooks) {
        GameObject& c = spawn(std::string("Characters/") + look);
        for (Transform* b : bonesOf(c)) ASSERT_NE(b, nullptr) << look;
        EXPECT_FALSE(c.getComponentsInChildren<render::MeshRenderer>().empty()) << look;
        auto* anim = c.getComponent<AnimationController>();
        ASSERT_NE(anim, nullptr) << look;
        ASSERT_NE(anim->handBone(IkGoal::LeftHand), nullptr) << look;
        for (int l = 0; l < anim->layerCount(); ++l) {
            anim->setLayerWeight(l, 1);
            for (const auto& s : anim->graph()->layers()[size_t(l)].states) {
                anim->crossFade(s.name, 0.2f, l);
                // currentState already names the target when the fade is requested, so these ten
                // frames are there to play the blend, letting any message it logs reach the
                // capture.
                world.step(10);
                EXPECT_EQ(anim->currentState(l), s.name) << look;
            }
        }
    }
    // The message after << is evaluated only when the check fails, so front() is never called on
    // an empty list.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(CharacterTest, WalkBlendSwingsTheLegTheWayOfTheWalk) {
    GameObject& c = spawn("Characters/Player");
    auto* anim = c.getComponent<AnimationController>();
    Transform* thigh = findByName(c.transform(), "Thigh_R");
    struct Case {
        Vec2 input;
        float time;     // when in the stride the right leg reaches out
        Vec3 footward;  // where it reaches, in the character's space
    } cases[] = {{{0, 1}, 0.5f, {0, 0, 1}},
                 {{0, -1}, 0.5f, {0, 0, -1}},
                 {{1, 0}, 0.25f, {1, 0, 0}},
                 {{-1, 0}, 0.75f, {-1, 0, 0}}};  // stepping left, the right leg follows
    for (const Case& k : cases) {
        anim->setFloat("XMovement", k.input.x);
        anim->setFloat("YMovement", k.input.y);
        // The explicit time matters: every case plays the same state, and without it the walk
        // would go on from where the previous case left it.
        anim->play("Walk_Tree", 0, k.time);
        world.step(1);
        // The thigh points down its own -Y. The dot product of two unit vectors is the sine of the
        // swing here, so 0.15 asks for at least about 8.6 degrees. The character is spawned
        // unrotated, so world axes serve as its own.
        const Vec3 leg = rotate(thigh->rotation(), {0, -1, 0});
        EXPECT_GT(glm::dot(leg, k.footward), 0.15f) << k.input.x << "," << k.input.y;
    }
}

// The ragdoll takes the posed character's bones, then its bodies fly along the push.
class RagdollTest : public CharacterTest {
  protected:
    // Gravity is off so that motion comes from the push alone, and the character stands away from
    // the origin so that a pose copied without its position would show. The step must come before
    // any alignBones call, because play only picks the state and the bones move when the world
    // runs.
    RagdollTest() {
        physics.setGravity({0, 0, 0});
        character = &spawn("Characters/Enemy_Grunt", {2, 0, 1});
        auto* anim = character->getComponent<AnimationController>();
        anim->setLayerWeight(1, 1);
        anim->play("Walk_Tree", 0, 0.3f);
        world.step(1);
        ragdoll = &spawn("Characters/Ragdoll_Enemy_Grunt", character->transform().position());
    }
    GameObject* character = nullptr;
    GameObject* ragdoll = nullptr;
};

TEST_F(RagdollTest, CopiesThePoseBoneByBone) {
    const auto from = bonesOf(*character), to = bonesOf(*ragdoll);
    alignBones(to, from, {0, 0, 0}, 0);
    for (size_t i = 0; i < to.size(); ++i) {
        EXPECT_LT(glm::distance(to[i]->position(), from[i]->position()), 1e-4f) << kRigBones[i];
        EXPECT_LT(angle(to[i]->rotation(), from[i]->rotation()), 0.05f) << kRigBones[i];
    }
}

TEST_F(RagdollTest, EveryBodyMovesAlongTheImpulse) {
    alignBones(bonesOf(*ragdoll), bonesOf(*character), {3, 0, 0}, 15);
    const Vec3 start = findByName(ragdoll->transform(), "Hips")->position();
    // 20 steps of 0.02 s make 0.4 s, so the 0.5 asked of the hips below means an average speed of
    // at least 1.25 along x.
    world.step(20, 0.02f);
    for (Rigidbody* body : ragdoll->getComponentsInChildren<Rigidbody>()) {
        EXPECT_GT(body->velocity().x, 1.0f) << body->gameObject().name();
        EXPECT_LT(std::abs(body->velocity().z), 0.5f * body->velocity().x)
            << body->gameObject().name();
    }
    const Vec3 moved = findByName(ragdoll->transform(), "Hips")->position() - start;
    EXPECT_GT(moved.x, 0.5f);
}

TEST_F(RagdollTest, NoDirectionMeansNoPush) {
    alignBones(bonesOf(*ragdoll), bonesOf(*character), {0, 0, 0}, 15);
    const Vec3 start = findByName(ragdoll->transform(), "Hips")->position();
    world.step(20, 0.02f);
    EXPECT_LT(glm::distance(findByName(ragdoll->transform(), "Hips")->position(), start), 0.05f);
}

TEST_F(RagdollTest, FallsUnderGravityWithoutComingApart) {
    physics.setGravity({0, -9.81f, 0});
    alignBones(bonesOf(*ragdoll), bonesOf(*character), {1, 0, 0}, 5);
    // 1.2 s of free fall covers about 7 units, and no floor is spawned here, so the hips pass the
    // one-unit drop checked below with a wide margin.
    world.step(60, 0.02f);
    const auto bones = bonesOf(*ragdoll);
    EXPECT_LT(bones[0]->position().y, 0.96f - 1.0f) << "the hips fell";
    // Jointed bones stay about as far apart as in the rig.
    const Transform *chest = bones[2], *head = bones[3], *thigh = bones[10], *shin = bones[11];
    EXPECT_NEAR(glm::distance(head->position(), chest->position()), 0.34f, 0.05f);
    EXPECT_NEAR(glm::distance(shin->position(), thigh->position()), 0.42f, 0.05f);
}

TEST_F(RagdollTest, EveryBodyBoneHidesItsSkeletonPiece) {
    for (Rigidbody* body : ragdoll->getComponentsInChildren<Rigidbody>()) {
        // The search starts at the body's own bone, so a body named "Hips" needs a "Hips_Skeleton"
        // at or below it. It also has to find inactive objects, since the piece is expected to be
        // switched off.
        Transform* piece = findByName(body->transform(), body->gameObject().name() + "_Skeleton");
        ASSERT_NE(piece, nullptr) << body->gameObject().name();
        EXPECT_FALSE(piece->gameObject().activeSelf()) << "shown only by the lightning death";
    }
}

TEST_F(RagdollTest, TooFewTargetsAreNamedAndTheRestPosed) {
    LogCapture log;
    const auto from = bonesOf(*character), to = bonesOf(*ragdoll);
    // Three targets cover indices 0 to 2, so index 2, checked below, is the last bone that still
    // gets a pose.
    alignBones(to, std::span(from).first(3), {0, 0, 0}, 0);
    EXPECT_TRUE(log.contains("Ragdoll pose: 16 bones but only 3 target bones"));
    EXPECT_LT(glm::distance(to[2]->position(), from[2]->position()), 1e-4f);
}

}  // namespace
