#pragma once
// What the physics world keeps per component: the Bullet objects and the state needed to tell
// when a transform, shape or layer changed. Private to the module.
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/Object.h"
#include "platform/physics/ColliderShape.h"
#include "platform/physics/internal/BulletMath.h"

namespace platform {
class Collider;
class Component;
class GameObject;
class Joint;
class Rigidbody;
class Transform;
}  // namespace platform

namespace platform::physics {

struct BodyProxy;

// btCollisionObject::getUserIndex() tells what its user pointer is.
enum ObjectTag : int { kForeign = 0, kColliderObject = 1, kBodyObject = 2 };

// The components a report to a collider goes to, as last gathered for one callback: they stay
// while the tree under the topmost object they come from is unchanged.
struct Receivers {
    int callback = -1;
    const GameObject* top = nullptr;
    uint64_t treeVersion = 0;
    std::vector<ObjectId> ids;
    Component* first = nullptr;
};

struct ColliderProxy {
    Collider* collider = nullptr;
    ObjectId id;
    uint64_t order = 0;  // entry sequence, for stable query results
    size_t index = 0;    // place in the world's list
    ColliderShape shape;
    std::unique_ptr<btCollisionShape> btShape;
    // Static colliders and triggers have their own object; solid colliders of a body are
    // part of the body's shape instead, and so is a lone trigger that makes up a whole body.
    std::unique_ptr<btCollisionObject> object;
    bool inWorld = false;
    bool queued = false;  // its object waits for the next sync to enter Bullet's world
    bool boxDue = false;  // for Bullet's pass before the next step (see StepWorld)
    bool hasObject() const { return inWorld || queued; }
    BodyProxy* body = nullptr;
    btTransform localToBody = btTransform::getIdentity();
    // The collider object's own placement when localToBody was worked out (see carriedAlong).
    Vec3 seenLocalPosition{0};
    Quat seenLocalRotation{1, 0, 0, 0};
    int layer = 0;
    bool trigger = false;
    uint64_t seenVersion = 0;
    const Transform* seenParent = nullptr;
    Vec3 seenScale{1};
    Receivers receivers;
};

struct BodyProxy {
    Rigidbody* body = nullptr;
    ObjectId id;
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // keeps a body without solids simulated
    std::unique_ptr<btRigidBody> rigid;
    std::vector<ColliderProxy*> members;  // solid and trigger colliders attached to it
    bool inWorld = false;
    bool queued = false;  // rebuilt, and waits for the next sync to enter Bullet's world
    bool boxDue = false;  // for Bullet's pass before the next step (see StepWorld)
    // A body of one collider at its own origin uses that collider's shape as it is (no
    // compound); a lone trigger then makes the whole body a trigger, with no object of its own.
    ColliderProxy* direct = nullptr;
    uint32_t objectLayers = 0;  // bit per layer of the colliders in the body's own shape
    bool objectIsTrigger() const { return direct && direct->trigger; }
    int depth = 0;  // in the hierarchy, so parents write back before children
    uint64_t seenVersion = 0;
    std::optional<Vec3> movePosition;
    std::optional<Quat> moveRotation;
    Vec3 velocityBeforeStep{0};
    float dampingDt = -1;  // the step length the damping factors were computed for

    bool kinematic() const;
    bool dynamic() const { return !kinematic(); }
};

struct JointProxy {
    Joint* joint = nullptr;
    std::unique_ptr<btTypedConstraint> constraint;
    BodyProxy* a = nullptr;
    BodyProxy* b = nullptr;
    BodyProxy* own = nullptr;  // of the body on the joint's object, as last looked up
    uint64_t seenBodies = 0;   // the world's body count of changes at that look-up
};

}  // namespace platform::physics
