/*
 * Describes a sphere to the collider base: the radius is checked on entry and copied into a new
 * ColliderShape on request.
 */
#include "platform/physics/SphereCollider.h"

namespace platform {

const TypeInfo& SphereCollider::type() {
    static const TypeInfo info = makeType<SphereCollider, Collider>(
        "SphereCollider", {property("radius", &SphereCollider::radius, &SphereCollider::setRadius)},
        {method("SetRadius", &SphereCollider::setRadius)});
    return info;
}

void SphereCollider::setRadius(float radius) {
    radius_ = checkedLength("radius", radius);
    // Must follow the assignment, so that a shape read from here on has the new radius.
    shapeChanged();
}

ColliderShape SphereCollider::localShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Sphere;
    s.radius = radius_;
    return s;
}

}  // namespace platform
