/*
 * Keeps a body's settings and links them to its Bullet body. Everything turns on proxy_: while it
 * is set, motion is read from and written to the simulation; while it is null, velocities wait in
 * fields and placement is the transform's. onEnable asks the physics world to add the body, and
 * onDisable and onDestroy ask it to remove it. Mass, gravity, kinematic and freeze changes are
 * stored first and then announced through settingsChanged.
 */
#include "platform/physics/Rigidbody.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/core/SceneEdits.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/internal/Proxies.h"

namespace platform {

using physics::fromBt;
using physics::toBt;

// Properties are bound to the checking setters, so a value set through reflection is corrected
// just as one set from code.
const TypeInfo& Rigidbody::type() {
    static const TypeInfo info = makeType<Rigidbody, Component>(
        "Rigidbody",
        {property("mass", &Rigidbody::mass, &Rigidbody::setMass),
         property("drag", &Rigidbody::drag, &Rigidbody::setDrag),
         property("angularDrag", &Rigidbody::angularDrag, &Rigidbody::setAngularDrag),
         property("useGravity", &Rigidbody::useGravity, &Rigidbody::setUseGravity),
         property("isKinematic", &Rigidbody::isKinematic, &Rigidbody::setIsKinematic),
         property("freeze", &Rigidbody::freeze, &Rigidbody::setFreeze),
         property("velocity", &Rigidbody::velocity, &Rigidbody::setVelocity),
         property("angularVelocity", &Rigidbody::angularVelocity, &Rigidbody::setAngularVelocity)},
        {method("AddForce", &Rigidbody::addForce),
         method("AddExplosionForce", &Rigidbody::addExplosionForce),
         method("MovePosition", &Rigidbody::movePosition),
         method("MoveRotation", &Rigidbody::moveRotation), method("WakeUp", &Rigidbody::wakeUp)});
    return info;
}

Rigidbody::~Rigidbody() = default;

namespace {

// Bullet needs a positive mass for a simulated body; this is the smallest it is given.
constexpr float kMinMass = 1e-7f;

// Outside the world the value is kept for when the body enters it.
template <class Apply>
void setMotionOf(physics::BodyProxy* proxy, Vec3& kept, Vec3 value, Apply apply) {
    if (!proxy) {
        kept = value;
        return;
    }
    apply(*proxy->rigid, toBt(value));
    // Bullet does not wake a body when its velocity is set, so a sleeping one would otherwise stay
    // still.
    proxy->rigid->activate(true);
}

}  // namespace

// Callers test proxy_ first, so a body outside the world only stores its new value.
void Rigidbody::settingsChanged() {
    if (auto* physics = PhysicsWorld::of(world())) physics->bodySettingsChanged(*this);
}

void Rigidbody::setMass(float mass) {
    // Written as a negated comparison so that NaN, which fails every comparison, is replaced too.
    if (!(mass >= kMinMass)) {
        logf("{}: mass {} must be above 0; using {}", displayName(), mass, kMinMass);
        mass = kMinMass;
    }
    mass_ = mass;
    if (proxy_) settingsChanged();
}

void Rigidbody::setDrag(float drag) {
    if (!(drag >= 0)) {
        logf("{}: drag {} must not be negative; using 0", displayName(), drag);
        drag = 0;
    }
    drag_ = drag;
    // Drag does not go through settingsChanged; it only sets dampingDt to a value no real step
    // length can equal.
    if (proxy_) proxy_->dampingDt = -1;
}

void Rigidbody::setAngularDrag(float drag) {
    if (!(drag >= 0)) {
        logf("{}: angular drag {} must not be negative; using 0", displayName(), drag);
        drag = 0;
    }
    angularDrag_ = drag;
    if (proxy_) proxy_->dampingDt = -1;
}

void Rigidbody::setUseGravity(bool use) {
    if (use == useGravity_) return;
    useGravity_ = use;
    if (proxy_) settingsChanged();
}

void Rigidbody::setIsKinematic(bool kinematic) {
    if (kinematic == isKinematic_) return;
    isKinematic_ = kinematic;
    if (proxy_) settingsChanged();
}

void Rigidbody::setFreeze(FreezeAxes axes) {
    // Bits outside the six axes are dropped before comparing: 65 (64 + 1) becomes 1,
    // FreezePositionX.
    const auto known = FreezeAxes(axes & (FreezePosition | FreezeRotation));
    if (known == freeze_) return;
    freeze_ = known;
    if (proxy_) settingsChanged();
}

Vec3 Rigidbody::velocity() const {
    return proxy_ ? fromBt(proxy_->rigid->getLinearVelocity()) : velocity_;
}

void Rigidbody::setVelocity(Vec3 v) {
    noteSceneEdit();  // a query between steps stills a kinematic body again
    setMotionOf(proxy_, velocity_, v,
                [](btRigidBody& r, const btVector3& x) { r.setLinearVelocity(x); });
}

Vec3 Rigidbody::angularVelocity() const {
    return proxy_ ? fromBt(proxy_->rigid->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(Vec3 w) {
    setMotionOf(proxy_, angularVelocity_, w,
                [](btRigidBody& r, const btVector3& x) { r.setAngularVelocity(x); });
}

Vec3 Rigidbody::position() const {
    return proxy_ ? fromBt(proxy_->rigid->getWorldTransform().getOrigin()) : transform().position();
}

Quat Rigidbody::rotation() const {
    return proxy_ ? fromBt(proxy_->rigid->getWorldTransform().getRotation())
                  : transform().rotation();
}

// Does nothing outside the world or on a kinematic body; unlike a velocity, the force is not kept
// for later.
void Rigidbody::addForce(Vec3 force, ForceKind kind) {
    if (!proxy_ || isKinematic_) return;
    btRigidBody& r = *proxy_->rigid;
    r.activate(true);
    switch (kind) {
        case ForceKind::Force:
            r.applyCentralForce(toBt(force));
            break;
        case ForceKind::Acceleration:
            // Bullet divides by the mass again: an acceleration of 3 on mass 2 is applied as force
            // 6 and still yields 3.
            r.applyCentralForce(toBt(force * mass_));
            break;
        case ForceKind::Impulse:
            r.applyCentralImpulse(toBt(force));
            break;
        case ForceKind::VelocityChange:
            // setLinearVelocity ignores the linear factor, while the force and impulse calls apply
            // it themselves; without the product, an axis with factor 0 would gain speed here.
            r.setLinearVelocity(r.getLinearVelocity() + toBt(force) * r.getLinearFactor());
            break;
    }
}

void Rigidbody::addExplosionForce(float strength, Vec3 centre, float radius, float upwardsModifier,
                                  ForceKind kind) {
    if (!proxy_ || isKinematic_) return;
    const Vec3 at = position();
    Vec3 nearest = at;
    // Starts from the body's own position, so a body without solid colliders still has a distance,
    // and a collider counts only if it is nearer.
    float best = glm::length(at - centre);
    for (const physics::ColliderProxy* m : proxy_->members) {
        if (m->trigger) continue;
        const Vec3 p = m->collider->closestPoint(centre);
        if (const float d = glm::length(p - centre); d < best) {
            best = d;
            nearest = p;
        }
    }
    // Also keeps the falloff from going negative. With strength 10, radius 4 and distance 1, the
    // falloff is 0.75 and the push 7.5.
    if (radius > 0 && best > radius) return;
    const float falloff = radius > 0 ? 1 - best / radius : 1;
    // Only the direction uses the lowered centre, not the falloff: a body 3 to the side with a
    // modifier of 4 is pushed along (0.6, 0.8, 0).
    Vec3 dir = normalizeSafe(at - (centre - Vec3{0, upwardsModifier, 0}));
    if (dir == Vec3{0}) dir = {0, 1, 0};  // a blast at the body's own centre throws it up
    addForce(dir * (strength * falloff), kind);
}

// In the world this only records a target, so position() still gives the old place and a later
// call replaces the earlier one; outside it, the transform moves at once.
void Rigidbody::movePosition(Vec3 position) {
    if (proxy_)
        proxy_->movePosition = position;
    else
        transform().setPosition(position);
}

void Rigidbody::moveRotation(Quat rotation) {
    if (proxy_)
        proxy_->moveRotation = rotation;
    else
        transform().setRotation(rotation);
}

bool Rigidbody::isSleeping() const {
    return proxy_ && !proxy_->rigid->isActive();
}

void Rigidbody::wakeUp() {
    if (proxy_) proxy_->rigid->activate(true);
}

void Rigidbody::onEnable() {
    if (auto* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void Rigidbody::onDisable() {
    leaveWorld();
}
void Rigidbody::onDestroy() {
    leaveWorld();
}

// Reached from both onDisable and onDestroy; the test makes it harmless for a body that has no
// proxy.
void Rigidbody::leaveWorld() {
    if (!proxy_) return;
    if (auto* physics = PhysicsWorld::of(world())) physics->remove(*this);
}

}  // namespace platform
