/*
 * Turns joystick input into motion of the physics body and makes the visible player keep up with
 * it. GetInput stores the push and canMove; Movement uses them in the physics step, and Rotate
 * uses them each frame to choose animation, facing and the speed Movement will apply next.
 * FollowRigidBody draws the root toward the body separately, which smooths the physics steps. Init
 * must run first, because until then the current speed is zero and no animation part is known.
 */
#include "game/player/PlayerMovement.h"

#include <cmath>

#include "game/common/VectorExtensions.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerAnimation.h"
#include "game/player/PlayerController.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"

namespace Vantorel {

using platform::Vec2;
using platform::Vec3;

const platform::TypeInfo& PlayerMovement::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<PlayerMovement, platform::Component>(
        "PlayerMovement",
        {field("_joystick", &PlayerMovement::_joystick), field("_rotateObject", &PlayerMovement::_rotateObject),
         field("_movementSpeed", &PlayerMovement::_movementSpeed),
         field("_shootingMovementSpeed", &PlayerMovement::_shootingMovementSpeed),
         field("_followRigidBodySpeed", &PlayerMovement::_followRigidBodySpeed),
         field("_rotateSpeed", &PlayerMovement::_rotateSpeed),
         field("_gravityCheckPoint", &PlayerMovement::_gravityCheckPoint), field("_collider", &PlayerMovement::_collider),
         field("_groundMask", &PlayerMovement::_groundMask), field("_rigidBody", &PlayerMovement::_rigidBody),
         field("canMove", &PlayerMovement::canMove), field("input", &PlayerMovement::input),
         field("_currentMovementSpeed", &PlayerMovement::_currentMovementSpeed),
         field("tempVelocity", &PlayerMovement::tempVelocity)},
        {method("EnableJoystick", &PlayerMovement::EnableJoystick), method("IsGrounded", &PlayerMovement::IsGrounded),
         method("DisablePhysicsBody", &PlayerMovement::DisablePhysicsBody),
         method("EnableRotateObject", &PlayerMovement::EnableRotateObject)});
    return info;
}

void PlayerMovement::Init(PlayerAnimation* playerAnimation) {
    _playerAnimation = playerAnimation;
    _currentMovementSpeed = _movementSpeed;
}

void PlayerMovement::EnableJoystick(bool value) {
    if (auto* joystick = _joystick.get()) joystick->gameObject().setActive(value);
}

void PlayerMovement::GetInput() {
    auto* joystick = _joystick.get();
    // A hidden joystick reads as no push, which is how EnableJoystick(false) brings the player to
    // a stop.
    input = joystick && joystick->gameObject().activeInHierarchy() ? joystick->direction() : Vec2(0);
    // Compares the squared length, so pushes shorter than 0.00001 count as standing still.
    canMove = glm::dot(input, input) >= 1e-10f;
}

// A push under half way counts double: the speed rises to full at 0.5, halves there, and rises
// to full again at 1.
void PlayerMovement::Movement() {
    platform::Rigidbody* body = _rigidBody.get();
    if (!body) return;
    if (!canMove) {
        // Clears the vertical speed too, unlike the moving case below, which keeps it so that
        // falling goes on.
        body->setVelocity(Vec3(0));
        return;
    }
    // With a speed of 300 and a fixed step of 0.02 s, f is 6: a push of 0.4 is doubled and gives
    // 4.8, while a push of 0.6 gives 3.6.
    float f = _currentMovementSpeed * world().time().fixedDeltaTime;
    if (glm::length(input) < 0.5f) f *= 2;
    body->setVelocity({f * input.x, body->velocity().y, f * input.y});
}

bool PlayerMovement::IsGrounded() const {
    platform::GameObject* point = _gravityCheckPoint.get();
    platform::PhysicsWorld* physics = platform::PhysicsWorld::of(world());
    // With no check point or no physics world the player counts as grounded, so no downward push
    // is added.
    if (!point || !physics) return true;
    return physics->raycast(point->transform().position(), {0, -1, 0}, 0.2f, _groundMask).has_value();
}

void PlayerMovement::AddForceIfFalling() {
    if (IsGrounded()) return;
    platform::logDebug("Adding force");
    if (auto* body = _rigidBody.get()) body->addForce({0, -300, 0}, platform::ForceKind::Acceleration);
}

void PlayerMovement::FollowRigidBody() {
    platform::Rigidbody* body = _rigidBody.get();
    if (!body) return;
    const float dt = world().time().deltaTime();
    platform::Transform& root = transform();
    // The smoothing time is _followRigidBodySpeed times the frame time: 5 at 0.02 s gives 0.1 s. A
    // higher value therefore makes the root trail further behind.
    root.setPosition(platform::smoothDamp(root.position(), body->transform().position(), tempVelocity,
                                          _followRigidBodySpeed * dt, INFINITY, dt));
}

void PlayerMovement::turnModelTo(float yawDegrees) {
    platform::GameObject* model = _rotateObject.get();
    if (!model) return;
    platform::Transform& t = model->transform();
    // Covers a share of the remaining turn each frame, 0.2 at a speed of 10 and a 0.02 s frame, so
    // the turn slows as it nears its goal.
    t.setRotation(platform::nlerp(t.rotation(), platform::euler({0, yawDegrees, 0}),
                                  _rotateSpeed * world().time().deltaTime()));
}

namespace {
// Gives the yaw about the vertical axis with zero facing +z: x 0, forward 1 gives -90 + 90 = 0,
// and x 1, forward 0 gives 90.
float yawTowards(float x, float forward) {
    return float(std::atan2(double(-forward), double(x))) * platform::kRad2Deg + 90.0f;
}
}  // namespace

void PlayerMovement::Rotate(Vec3 aimDirection) {
    PlayerController* controller = GameManager::Instance ? GameManager::Instance->playerController.get() : nullptr;
    // A target takes priority over the joystick, so the player aims at it even while standing
    // still.
    if (glm::dot(aimDirection, aimDirection) >= 1e-10f) {
        _currentMovementSpeed = _shootingMovementSpeed;
        RotateWhenShooting(aimDirection);
        if (controller) controller->isInCombat = true;
        return;
    }
    PlayerAnimation* anim = _playerAnimation.get();
    // Standing without a target leaves isInCombat and the speed as they were; walking without one
    // resets both.
    if (!canMove) {
        if (anim) anim->PlayAnimation("Idle", 0.3f, 0, 0);
        return;
    }
    if (controller) controller->isInCombat = false;
    _currentMovementSpeed = _movementSpeed;
    if (anim) {
        anim->PlayAnimation("Walk", 0.1f, 0, 0);
        anim->SetFloat(PlayerAnimation::YMovement, std::abs(input.y));
    }
    turnModelTo(yawTowards(input.x, input.y));
}

void PlayerMovement::RotateWhenShooting(Vec3 aimDirection) {
    turnModelTo(yawTowards(aimDirection.x, aimDirection.z));
    // Read back after the turn, so the push is rotated by the model's present facing, which may
    // still lag behind the aim.
    const float yaw = _rotateObject ? _rotateObject->transform().eulerAngles().y : 0;
    const Vec2 v = VectorExtensions::Rotate(input, yaw);
    if (PlayerAnimation* anim = _playerAnimation.get()) {
        anim->PlayAnimation("Walk_Tree", 0.1f, 0, 0);
        anim->SetFloat(PlayerAnimation::XMovement, v.x);
        anim->SetFloat(PlayerAnimation::YMovement, v.y);
    }
}

void PlayerMovement::EnableRotateObject(bool value) {
    if (auto* model = _rotateObject.get()) model->setActive(value);
}

void PlayerMovement::DisablePhysicsBody() {
    // Made kinematic before the collider goes, so the body cannot drop through the ground once
    // nothing holds it up.
    if (auto* body = _rigidBody.get()) body->setIsKinematic(true);
    if (auto* collider = _collider.get()) collider->setEnabled(false);
}

}  // namespace Vantorel
