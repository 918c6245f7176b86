/*
 * Turns an edge-to-edge size into the half extents that the shared shape code works with; a new
 * size is checked per axis, stored, then announced.
 */
#include "platform/physics/BoxCollider.h"

namespace platform {

const TypeInfo& BoxCollider::type() {
    static const TypeInfo info = makeType<BoxCollider, Collider>(
        "BoxCollider", {property("size", &BoxCollider::size, &BoxCollider::setSize)});
    return info;
}

void BoxCollider::setSize(Vec3 size) {
    size_ = {checkedLength("size.x", size.x), checkedLength("size.y", size.y),
             checkedLength("size.z", size.z)};
    shapeChanged();
}

ColliderShape BoxCollider::localShape() const {
    ColliderShape s;
    s.kind = ColliderShape::Kind::Box;
    // Size {2, 1, 4} gives {1, 0.5, 2}, still without the object's scale.
    s.halfExtents = size_ * 0.5f;
    return s;
}

}  // namespace platform
