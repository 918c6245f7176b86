#pragma once
// What a contact or a query reports. Plain records: they hold raw pointers that are valid only
// during the callback or right after the query that produced them.
#include <array>

#include "platform/core/Math.h"

namespace platform {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
    Vec3 point{0};
    Vec3 normal{0};  // points from the other collider towards this one
    float separation = 0;
    Collider* thisCollider = nullptr;
    Collider* otherCollider = nullptr;
};

// Handed to onCollisionEnter: everything is about the *other* side of the contact.
struct Collision {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the other collider's body, null when it is static
    GameObject* gameObject = nullptr;
    Vec3 relativeVelocity{0};
    // A contact has at most four points; keeping them inline avoids allocating per event.
    std::array<ContactPoint, 4> contacts{};
    int contactCount = 0;
};

struct RaycastHit {
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
    Collider* collider = nullptr;
    Rigidbody* rigidbody() const;
    Transform* transform() const;
};

}  // namespace platform
