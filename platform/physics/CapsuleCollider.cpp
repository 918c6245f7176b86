/*
 * Keeps a capsule's radius, full height and axis, and hands them to the base class as an unscaled
 * shape. Each setter stores its value before announcing the change, so a reshape finds the new
 * one.
 */
#include "platform/physics/CapsuleCollider.h"

#include "platform/core/Log.h"

namespace platform {

const TypeInfo& CapsuleCollider::type() {
    static const TypeInfo info = makeType<CapsuleCollider, Collider>(
        "CapsuleCollider",
        {property("radius", &CapsuleCollider::radius, &CapsuleCollider::setRadius),
         property("height", &CapsuleCollider::height, &CapsuleCollider::setHeight),
         property("direction", &CapsuleCollider::direction, &CapsuleCollider::setDirection)});
    return info;
}

void CapsuleCollider::setRadius(float radius) {
    radius_ = checkedLength("radius", radius);
    shapeChanged();
}

void CapsuleCollider::setHeight(float height) {
    height_ = checkedLength("height", height);
    shapeChanged();
}

void CapsuleCollider::setDirection(int axis) {
    // The axis later indexes vector components, so 3 must never be stored.
    if (axis < 0 || axis > 2) {
        logf("{}: direction {} is not an axis (0 = x, 1 = y, 2 = z); keeping {}", displayName(),
             axis, direction_);
        return;
    }
    direction_ = axis;
    shapeChanged();
}

ColliderShape CapsuleCollider::localShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Capsule;
    s.radius = radius_;
    // May be less than twice the radius: height 0.6 with radius 0.5 leaves no straight part, and
    // the shape acts as a sphere of radius 0.5.
    s.height = height_;
    s.axis = direction_;
    return s;
}

}  // namespace platform
