/*
 * Ties a collider component to the physics world and answers geometric questions about it.
 * Enabling registers the collider, disabling or destroying takes it out, and a size or centre
 * change in between asks for a reshape; a null proxy_ means there is no registration to update.
 * The point queries instead take the derived class's local shape and the current transform on each
 * call, so they work without registration.
 */
#include "platform/physics/Collider.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneEdits.h"
#include "platform/core/World.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/Proxies.h"

namespace platform {

const TypeInfo& Collider::type() {
    static const TypeInfo info = makeType<Collider, Component>(
        "Collider", {property("center", &Collider::center, &Collider::setCenter),
                     property("isTrigger", &Collider::isTrigger, &Collider::setIsTrigger)});
    return info;
}

Collider::~Collider() = default;

void Collider::setCenter(Vec3 center) {
    center_ = center;
    shapeChanged();
}

// The world notices the change at its next step or query and moves the collider between its
// body's shape and a trigger object of its own.
void Collider::setIsTrigger(bool trigger) {
    isTrigger_ = trigger;
    noteSceneEdit();
}

Rigidbody* Collider::attachedRigidbody() const {
    return proxy_ && proxy_->body ? proxy_->body->body : nullptr;
}

ColliderShape Collider::scaled(ColliderShape s, Vec3 scale) {
    // Mirrored objects have negative scale, but lengths must not turn negative.
    const Vec3 a = glm::abs(scale);
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            s.halfExtents *= a;
            break;
        case ColliderShape::Kind::Sphere:
            // A sphere cannot stretch, so the largest axis wins: scale {1, 3, 2} turns radius 0.5
            // into 1.5.
            s.radius *= std::max({a.x, a.y, a.z});
            break;
        case ColliderShape::Kind::Capsule:
            // The two axes across the capsule, wrapping round: axis 1 reads 2 and 0. Scale {2, 3,
            // 1} turns radius 0.5 into 1 and height 2 into 6.
            s.radius *= std::max(a[(s.axis + 1) % 3], a[(s.axis + 2) % 3]);
            s.height *= a[s.axis];
            break;
    }
    return s;
}

ColliderShape Collider::worldShape() const {
    return scaled(localShape(), transform().lossyScale());
}
Vec3 Collider::worldCenter() const {
    return transform().transformPoint(center_);
}
Quat Collider::worldRotation() const {
    return transform().rotation();
}

bool Collider::containsPoint(Vec3 world) const {
    const Quat rot = worldRotation();
    // Only translation and rotation are undone; the shape already includes the scale.
    return worldShape().contains(rotate(inverse(rot), world - worldCenter()));
}

Vec3 Collider::closestPoint(Vec3 world) const {
    const Quat rot = worldRotation();
    const Vec3 centre = worldCenter();
    return centre + rotate(rot, worldShape().closestPoint(rotate(inverse(rot), world - centre)));
}

void Collider::shapeChanged() {
    if (!proxy_) return;
    if (auto* physics = PhysicsWorld::of(world())) physics->reshape(*this);
}

float Collider::checkedLength(const char* what, float value) const {
    // Written as >= so that NaN fails it too.
    if (value >= 0) return value;
    logf("{}: {} {} is not a length; using 0", displayName(), what, value);
    return 0;
}

void Collider::onEnable() {
    if (auto* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void Collider::onDisable() {
    // onDestroy comes through here as well, possibly with nothing registered.
    if (!proxy_) return;
    if (auto* physics = PhysicsWorld::of(world())) physics->remove(*this);
}

void Collider::onDestroy() {
    onDisable();
}

}  // namespace platform
