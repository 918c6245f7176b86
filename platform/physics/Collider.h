#pragma once
// The base of the box, sphere and capsule colliders. A collider enters the physics world when it
// is enabled on an active object and leaves it when disabled or destroyed, which ends its
// contacts without exit reports. Without a Rigidbody on its object or an ancestor it is static.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/physics/ColliderShape.h"

namespace platform {

class Rigidbody;
namespace physics {
struct ColliderProxy;
}

class Collider : public Component {
  public:
    PLATFORM_TYPE()
    ~Collider() override;

    Vec3 center() const { return center_; }
    void setCenter(Vec3 center);
    bool isTrigger() const { return isTrigger_; }
    void setIsTrigger(bool trigger);

    // The body this collider moves with; null for a static collider or one outside the world.
    Rigidbody* attachedRigidbody() const;

    // The shape in world units, and the world placement of its centre.
    ColliderShape worldShape() const;
    Vec3 worldCenter() const;
    Quat worldRotation() const;

    bool containsPoint(Vec3 world) const;
    Vec3 closestPoint(Vec3 world) const;  // the point itself when inside

  protected:
    // The shape before the object's scale is applied.
    virtual ColliderShape localShape() const = 0;
    // Lets the world rebuild this collider's physics shape after a size change.
    void shapeChanged();
    // A length from a setter or a file: negative or not a number is logged and becomes 0.
    float checkedLength(const char* what, float value) const;

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    friend class PhysicsWorld;
    friend struct physics::ColliderProxy;
    static ColliderShape scaled(ColliderShape shape, Vec3 scale);

    Vec3 center_{0};
    bool isTrigger_ = false;
    physics::ColliderProxy* proxy_ = nullptr;  // owned by the physics world while registered
};

}  // namespace platform
