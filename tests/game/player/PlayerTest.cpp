/*
 * Runs the player's movement, animation, camera and level exit in a live world stepped at 0.02 s,
 * and checks the velocity, yaw, clip or position that results. The fixture registers types and
 * subsystems, and makePlayer builds the scene by code and fills the components from Json, naming
 * objects by path. Tests then script the joystick and step the world. The body named PlayerBody
 * carries the physics while the Player root carries the components, so most checks on motion read
 * the body. A scripted push stays in force until it is replaced or cleared.
 */
#include <gtest/gtest.h>

#include "game/GameTypes.h"
#include "game/flow/Exit.h"
#include "game/flow/GameManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerMovement.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/app/EngineTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/tween/TweenSubsystem.h"
#include "platform/ui/TouchJoystick.h"
#include "platform/ui/UiSystem.h"

using namespace Vantorel;
using platform::Json;
using platform::Vec2;
using platform::Vec3;

namespace {

class PlayerTest : public ::testing::Test {
protected:
    // Both type registrations come first, because the rig later fills components by field name
    // through their type descriptions. By the time this body runs, world and res already exist
    // from their member initialisers.
    PlayerTest() {
        platform::registerEngineTypes();
        registerGameTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
        input = &world.addSubsystem(std::make_unique<platform::Input>());
        world.addSubsystem(std::make_unique<platform::ui::UiSystem>());
        world.addSubsystem(std::make_unique<platform::tween::TweenSubsystem>());
        world.addSubsystem(std::make_unique<platform::PhysicsWorld>());
        world.addSubsystem(std::make_unique<platform::anim::AnimationSystem>());
    }

    // A player like the game scene's: a physics body on the ground, a root with the components,
    // a model that turns, the joystick.
    PlayerController& makePlayer(const Json& movementValues = Json::object()) {
        auto& ground = world.createObject("Ground");
        ground.addComponent<platform::BoxCollider>().setSize({40, 1, 40});
        // The box is 1 high and centred at -0.5, so its top face lies at y = 0 and the player's
        // 1-high body, centred at 0.5, just rests on it.
        ground.transform().setPosition({0, -0.5f, 0});

        auto& body = world.createObject("PlayerBody");
        body.setTag("PlayerRb");
        body.transform().setPosition({0, 0.5f, 0});
        body.addComponent<platform::BoxCollider>().setSize({0.6f, 1, 0.6f});
        auto& rb = body.addComponent<platform::Rigidbody>();
        rb.setFreeze(platform::FreezeRotation);  // no turning
        auto& feet = world.createObject("Feet", &body.transform());
        // In world space this is 0.5 - 0.45 = 0.05 above the ground. It serves as the ground check
        // point, so it has to stay close to the body's underside.
        feet.transform().setLocalPosition({0, -0.45f, 0});

        auto& joystickObject = world.createObject("Joystick");
        joystick = &joystickObject.addComponent<platform::ui::TouchJoystick>();

        auto& root = world.createObject("Player");
        // The root stays inactive until all references and values are set, so its components do
        // not start with null pointers or default speeds.
        root.setActive(false);
        auto& model = world.createObject("Model", &root.transform());
        auto& controller = root.addComponent<PlayerController>();
        auto& movement = root.addComponent<PlayerMovement>();
        auto& animation = root.addComponent<PlayerAnimation>();
        auto& anim = model.addComponent<platform::anim::AnimationController>();
        anim.setGraph(res.load<platform::anim::StateGraph>("Animations/Character"));
        controller.playerMovement = &movement;
        controller.playerAnimation = &animation;
        // Strings beginning with a slash are scene paths, so the objects they name must exist
        // before readFields runs below.
        Json values = {{"_joystick", "/Joystick"}, {"_rotateObject", "/Player/Model"},
                       {"_gravityCheckPoint", "/PlayerBody/Feet"}, {"_rigidBody", "/PlayerBody"},
                       {"_movementSpeed", 200}, {"_shootingMovementSpeed", 100}, {"_rotateSpeed", 100}};
        // Keys given by the caller replace these defaults and the rest stay; the default empty
        // object changes nothing.
        values.update(movementValues);
        platform::LoadContext ctx("test");
        platform::readFields(PlayerMovement::type(), &movement, values, ctx);
        platform::readFields(PlayerAnimation::type(), &animation, Json{{"_anim", "/Player/Model"}}, ctx);
        // A value or path that could not be read fails here, close to its cause, instead of
        // showing up later as a player that does not move.
        EXPECT_FALSE(ctx.hadProblems());
        root.setActive(true);
        return controller;
    }

    platform::World world;
    // Must be declared after world, since members initialise in order of declaration and this one
    // uses world.
    platform::Resources& res = world.addService(std::make_shared<platform::Resources>(world));
    platform::Input* input = nullptr;
    platform::ui::TouchJoystick* joystick = nullptr;
};

}  // namespace

TEST_F(PlayerTest, HalfPushedJoystickMovesFasterThanJustPastHalf) {
    PlayerController& player = makePlayer();
    // High above the ground with gravity off, so no friction adds to the velocity the step set.
    auto* body = world.find("/PlayerBody")->getComponent<platform::Rigidbody>();
    body->transform().setPosition({0, 100, 0});
    body->setUseGravity(false);
    world.step(5, 0.02f);
    struct Case {
        float push;
        float factor;  // of speed x fixed step
    };
    // A push below one half counts double, a larger one counts as it is. With 200 x 0.02 = 4 at
    // full speed, 0.4 gives 3.2, 0.6 gives only 2.4 and 1.0 gives 4.
    for (const Case c : {Case{0.4f, 0.8f}, Case{0.6f, 0.6f}, Case{1.0f, 1.0f}}) {
        input->setScriptedJoystick(Vec2(0, c.push));
        // A push is read after the first physics step and reaches the velocity in the second, so a
        // single step would still show the previous case.
        world.step(3, 0.02f);
        EXPECT_NEAR(body->velocity().z, 200 * 0.02f * c.factor, 1e-3f) << c.push;
    }
    // The frame reads the release after its physics step; the next step stops the body.
    input->setScriptedJoystick(std::nullopt);
    world.step(2, 0.02f);
    EXPECT_NEAR(body->velocity().z, 0, 1e-3f) << "releasing stops the body on the next step";
    EXPECT_FALSE(player.playerMovement->canMove);
}

// While aiming the player walks at the shooting speed; the aim is read again every frame.
TEST_F(PlayerTest, AimingWalksAtTheShootingSpeed) {
    PlayerController& player = makePlayer();
    auto* body = world.find("/PlayerBody")->getComponent<platform::Rigidbody>();
    body->transform().setPosition({0, 100, 0});
    body->setUseGravity(false);
    for (const float push : {1.0f, 0.4f}) {
        // The doubling below one half applies to both speeds: a push of 0.4 gives 3.2 walking and
        // 1.6 aiming.
        const float factor = push < 0.5f ? 2 * push : push;
        input->setScriptedJoystick(Vec2(0, push));
        world.step(3, 0.02f);
        EXPECT_NEAR(body->velocity().z, 200 * 0.02f * factor, 1e-3f) << "walking, push " << push;
        // One call holds for one physics step. The step after it uses the shooting speed, and the
        // following one, with no new call, is back at walking speed.
        player.playerMovement->Rotate({1, 0, 0});  // a target to the right
        world.step(1, 0.02f);
        EXPECT_NEAR(body->velocity().z, 100 * 0.02f * factor, 1e-3f) << "aiming, push " << push;
        world.step(1, 0.02f);
        EXPECT_NEAR(body->velocity().z, 200 * 0.02f * factor, 1e-3f) << "no target: walking again";
    }
}

TEST_F(PlayerTest, PushDirectionMapsToYaw) {
    struct Case {
        Vec2 push;
        float yaw;
    };
    for (const Case c : {Case{{0, 1}, 0}, Case{{1, 0}, 90}, Case{{0, -1}, 180}, Case{{-1, 0}, 270}}) {
        // The rig is built anew for each direction, so each turn starts from the model's initial
        // yaw and not from the previous case's.
        PlayerController& player = makePlayer();
        input->setScriptedJoystick(c.push);
        world.step(10, 0.02f);
        const float yaw = player.playerMovement->rotateObject()->transform().eulerAngles().y;
        // Brings the angle into 0 to 360 before comparing, so a yaw reported as -90 matches the
        // expected 270.
        EXPECT_NEAR(std::fmod(yaw + 360.0f, 360.0f), c.yaw, 0.5f) << c.push.x << "," << c.push.y;
        EXPECT_EQ(player.playerAnimation->lastClipName(), "Walk");
        // These are the four root objects of the rig. They go at once because the next makePlayer
        // uses the same names, and a path such as /Player/Model must find the new object.
        for (const char* n : {"Player", "PlayerBody", "Joystick", "Ground"}) world.destroyImmediate(*world.find(std::string("/") + n));
        input->setScriptedJoystick(std::nullopt);
    }
}

TEST_F(PlayerTest, AirborneBodyIsPushedDownAndSaysSo) {
    makePlayer();
    world.find("/PlayerBody")->transform().setPosition({0, 5, 0});
    platform::LogCapture log;
    world.step(1, 0.02f);
    EXPECT_EQ(log.count("Adding force"), 1) << "once per airborne physics step";
    // Two seconds are ample for the drop of 4.5 to the resting height, which takes about one
    // second in free fall at normal gravity. The log is cleared afterwards so that messages from
    // the fall do not count.
    world.step(100, 0.02f);
    log.clear();
    world.step(5, 0.02f);
    EXPECT_EQ(log.count("Adding force"), 0) << "nothing on the ground";
}

TEST_F(PlayerTest, StandingStillPlaysIdleAndTheAnimationSnapsWithinPointTwoSeconds) {
    PlayerController& player = makePlayer();
    PlayerAnimation& anim = *player.playerAnimation;
    world.step(1, 0.02f);
    EXPECT_EQ(anim.lastClipName(), "Idle");
    world.step(15, 0.02f);  // 0.32 s
    anim.PlayAnimation("Walk", 0.3f, 0, 0);
    EXPECT_TRUE(anim.animator()->inTransition(0)) << "more than 0.2 s since the last cross-fade: a blend";
    // Kept to show that lastTime marks the last blend: neither the snap nor the repeated state
    // below may move it.
    const float crossFadeAt = anim.lastTime;
    world.step(5, 0.02f);  // 0.1 s later
    anim.PlayAnimation("Idle", 0.3f, 0, 0);
    EXPECT_FALSE(anim.animator()->inTransition(0)) << "within 0.2 s: it snaps";
    EXPECT_EQ(anim.animator()->currentState(0), "Idle");
    EXPECT_FLOAT_EQ(anim.lastTime, crossFadeAt);
    world.step(5, 0.02f);
    anim.PlayAnimation("Idle", 0.3f, 0, 0);
    EXPECT_FLOAT_EQ(anim.lastTime, crossFadeAt) << "the same state again costs nothing";
}

TEST_F(PlayerTest, CameraFollowRatios) {
    auto& target = world.createObject("Target");
    target.transform().setPosition({1, 2, 3});
    struct Case {
        Vec3 ratios;
        Vec3 expected;  // after the target moves to (5, 4, -1)
    };
    // The ratios scale the whole target position plus offset, not just the distance moved. That
    // sum is (5, 4, -1) + (9, 10, 10) = (14, 14, 9), so ratios (0.5, 1, 0) give (7, 14, 0).
    for (const Case c : {Case{{1, 1, 1}, {14, 14, 9}}, Case{{1, 0, 1}, {14, 0, 9}}, Case{{0.5f, 1, 0}, {7, 14, 0}}}) {
        // The previous case left the target at (50, 50, 50), which would spoil the offset taken
        // below.
        target.transform().setPosition({1, 2, 3});
        auto& camObject = world.createObject("Cam");
        camObject.transform().setPosition({10, 12, 13});
        auto& follow = camObject.addComponent<CameraFollow>();
        follow.followTarget = &target;
        follow.SetFollowRatios(c.ratios);
        // The first frame fixes the offset as camera minus target, (10, 12, 13) - (1, 2, 3), so it
        // has to run before the target moves.
        world.frame(0.02f);
        EXPECT_EQ(follow.offset(), Vec3(9, 10, 10));
        target.transform().setPosition({5, 4, -1});
        world.frame(0.02f);
        const Vec3 p = camObject.transform().position();
        EXPECT_NEAR(p.x, c.expected.x, 1e-4f);
        EXPECT_NEAR(p.y, c.expected.y, 1e-4f);
        EXPECT_NEAR(p.z, c.expected.z, 1e-4f);
        follow.follow = false;
        target.transform().setPosition({50, 50, 50});
        world.frame(0.02f);
        EXPECT_EQ(camObject.transform().position(), p) << "frozen";
        world.destroyImmediate(camObject);
    }
}

TEST_F(PlayerTest, ExitTakesOnlyThePlayersBodyOnceOpen) {
    auto& gmObject = world.createObject("GM");
    // Inactive until _testLevel is filled in, for the same reason as the player's root.
    gmObject.setActive(false);
    auto& gm = gmObject.addComponent<GameManager>();
    platform::LoadContext ctx("test");
    platform::readFields(GameManager::type(), &gm, Json{{"_testLevel", -99}}, ctx);
    gmObject.setActive(true);
    PlayerController& player = makePlayer();
    gm.playerController = &player;

    auto& exitObject = world.createObject("Exit");
    exitObject.transform().setPosition({0, 0.5f, 4});
    exitObject.addComponent<platform::BoxCollider>().setIsTrigger(true);
    auto& exit = exitObject.addComponent<Exit>();
    auto& point = world.createObject("P", &exitObject.transform());
    // Local to the exit at z = 4, so the path point lies at z = 7 in the world, the value checked
    // at the end.
    point.transform().setLocalPosition({0, 0, 3});
    platform::readFields(Exit::type(), &exit, Json{{"_exitPosition", {"/Exit/P"}}}, ctx);

    auto& bullet = world.createObject("Bullet");  // another body walking in does nothing
    bullet.addComponent<platform::BoxCollider>().setSize({0.2f, 0.2f, 0.2f});
    bullet.addComponent<platform::Rigidbody>().setUseGravity(false);
    bullet.transform().setPosition({0, 0.5f, 4});

    input->setScriptedJoystick(Vec2(0, 1));
    // At about 4 units a second, 1.2 seconds bring the body to roughly z = 4.7, past the exit's
    // centre.
    world.step(60, 0.02f);  // walks through the closed exit
    EXPECT_FALSE(player.gameEnded);
    input->setScriptedJoystick(Vec2(0, -1));
    // Walks back to about the start, so that the exit opens with the body outside and the next
    // approach is a fresh entry.
    world.step(60, 0.02f);
    exit.canExit = true;
    input->setScriptedJoystick(Vec2(0, 1));
    // Stops as soon as the exit takes the player; the limit of 120 steps, 2.4 seconds, keeps a
    // failure from looping forever.
    for (int i = 0; i < 120 && !player.gameEnded; ++i) world.step(1, 0.02f);
    EXPECT_TRUE(player.gameEnded) << "walking in after it opened starts the walk";
    world.step(70, 0.02f);  // the one-second walk
    EXPECT_TRUE(gm.levelEnded());
    // Reads the Player root and not the physics body: it is the root that the exit walk brings to
    // the path point.
    EXPECT_NEAR(player.transform().position().z, 7, 1e-3f) << "the walk ends on the last path point";
}
