/*
 * Splits its work between two callers' rhythms: GetInput, FollowRigidBody and Rotate belong to the
 * frame update, Movement and AddForceIfFalling to the physics step. They share input, canMove and
 * the current speed, so Movement acts on whatever the latest frame left there. Init comes before
 * them all.
 */
#pragma once
// Joystick movement of the player's physics body, a push to the ground when airborne, the root
// following the body, and the model turning toward the walk or the target.
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/ui/TouchJoystick.h"

namespace Vantorel {

class PlayerAnimation;

class PlayerMovement final : public platform::Component {
public:
    PLATFORM_TYPE()

    bool canMove = false;
    // Sideways push in x and forward push in y, which Movement maps to world x and z.
    platform::Vec2 input{0};
    // Working velocity of the smoothing in FollowRigidBody, kept between frames so the motion
    // stays continuous.
    platform::Vec3 tempVelocity{0};

    void Init(PlayerAnimation* playerAnimation);
    void EnableJoystick(bool value);
    void GetInput();
    void Movement();
    void AddForceIfFalling();
    bool IsGrounded() const;
    void FollowRigidBody();
    void Rotate(platform::Vec3 aimDirection);
    void RotateWhenShooting(platform::Vec3 aimDirection);
    void ChangeShootingMovementSpeed() { _currentMovementSpeed = _shootingMovementSpeed; }
    void ChangeToNormalMovementSpeed() { _currentMovementSpeed = _movementSpeed; }
    void EnableRotateObject(bool value);
    void DisablePhysicsBody();

    float currentMovementSpeed() const { return _currentMovementSpeed; }
    platform::GameObject* rotateObject() const { return _rotateObject.get(); }

private:
    void turnModelTo(float yawDegrees);

    platform::Ref<platform::ui::TouchJoystick> _joystick;
    platform::Ref<platform::GameObject> _rotateObject;
    // Multiplied by the fixed time step before use, so 300 at 0.02 s means a velocity of 6.
    float _movementSpeed = 300;
    float _shootingMovementSpeed = 200;
    float _followRigidBodySpeed = 5;
    float _rotateSpeed = 10;
    platform::Ref<platform::GameObject> _gravityCheckPoint;
    platform::Ref<platform::Collider> _collider;
    platform::LayerMask _groundMask = platform::LayerMask::everything();
    platform::Ref<platform::Rigidbody> _rigidBody;
    platform::Ref<PlayerAnimation> _playerAnimation;
    // Zero until Init copies _movementSpeed; Rotate then switches it between the two speeds.
    float _currentMovementSpeed = 0;
};

}  // namespace Vantorel
