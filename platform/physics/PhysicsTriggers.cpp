// Trigger overlaps. Triggers need a yes or no, not contact points, so pairs with a trigger skip
// Bullet's narrow phase (whose penetration solver is the dearest part of a step full of
// bullets inside volumes) and get a direct test instead: exact for spheres, a GJK distance for
// the rest.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {

using physics::BodyProxy;
using physics::ColliderProxy;

namespace {

bool isTriggerObject(const btCollisionObject& o) {
    if (o.getUserIndex() == physics::kColliderObject)
        return static_cast<const ColliderProxy*>(o.getUserPointer())->trigger;
    if (o.getUserIndex() == physics::kBodyObject)
        return static_cast<const BodyProxy*>(o.getUserPointer())->objectIsTrigger();
    return false;
}

void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& d, const btDispatcherInfo& info) {
    const auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
    const auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
    if (isTriggerObject(a) || isTriggerObject(b))
        static_cast<TriggerDispatcher&>(d).owner.touchTriggers(a, b);
    else
        btCollisionDispatcher::defaultNearCallback(pair, d, info);
}

// Each collider of a Bullet object with its world placement.
template <class F>
void forEachCollider(const btCollisionObject& o, F&& f) {
    const btCollisionShape* shape = o.getCollisionShape();
    if (!shape->isCompound()) {
        if (auto* p = static_cast<const ColliderProxy*>(shape->getUserPointer()))
            f(*p, o.getWorldTransform());
        return;
    }
    const auto& compound = *static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound.getNumChildShapes(); ++i)
        if (auto* p =
                static_cast<const ColliderProxy*>(compound.getChildShape(i)->getUserPointer()))
            f(*p, o.getWorldTransform() * compound.getChildTransform(i));
}

bool sphereTouches(const ColliderProxy& sphere, const btTransform& ts, const ColliderProxy& other,
                   const btTransform& to) {
    const Vec3 local = physics::fromBt(to.invXform(ts.getOrigin()));
    const Vec3 d = other.shape.closestPoint(local) - local;
    return glm::dot(d, d) <= sphere.shape.radius * sphere.shape.radius;
}

bool overlaps(const ColliderProxy& a, const btTransform& ta, const ColliderProxy& b,
              const btTransform& tb) {
    using Kind = ColliderShape::Kind;
    if (a.shape.kind == Kind::Sphere) return sphereTouches(a, ta, b, tb);
    if (b.shape.kind == Kind::Sphere) return sphereTouches(b, tb, a, ta);
    btGjkEpaSolver2::sResults r;
    const auto* sa = static_cast<const btConvexShape*>(a.btShape.get());
    const auto* sb = static_cast<const btConvexShape*>(b.btShape.get());
    // Distance() answers false when the shapes already overlap, and measures between the shapes
    // less their margins (all of a capsule's radius is margin).
    return !btGjkEpaSolver2::Distance(sa, ta, sb, tb, tb.getOrigin() - ta.getOrigin(), r) ||
           r.distance <= sa->getMargin() + sb->getMargin();
}

}  // namespace

TriggerDispatcher::TriggerDispatcher(btCollisionConfiguration* config, PhysicsWorld::Impl& impl)
    : btCollisionDispatcher(config), owner(impl) {
    setNearCallback(nearCallback);
}

void PhysicsWorld::Impl::touchTriggers(const btCollisionObject& a, const btCollisionObject& b) {
    forEachCollider(a, [&](const ColliderProxy& ca, const btTransform& ta) {
        forEachCollider(b, [&](const ColliderProxy& cb, const btTransform& tb) {
            if ((ca.trigger || cb.trigger) && reports(ca, cb) && overlaps(ca, ta, cb, tb))
                contacts.touch(physics::PairKey::of(ca.id.packed(), cb.id.packed()), true, -1);
        });
    });
}

}  // namespace platform
