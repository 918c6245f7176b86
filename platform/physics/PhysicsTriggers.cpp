// Trigger overlaps. Triggers need a yes or no, not contact points, so pairs with a trigger skip
// Bullet's narrow phase (whose penetration solver is the dearest part of a step full of
// bullets inside volumes) and get a direct test instead: exact for spheres, a GJK distance for
// the rest.
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <algorithm>
#include <optional>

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

// A ball or capsule is a ball about the nearest point of its core (centre or segment): the
// answer is plain from the distance to that point, without the square root and division of the
// nearest point on the surface, unless that distance is within a millimetre of the edge.
std::optional<bool> plainAnswer(const ColliderShape& ball, Vec3 local, float radius) {
    constexpr float kEdge = 1e-3f;
    const Vec3 core = ball.kind == ColliderShape::Kind::Sphere ? Vec3{0} : ball.segmentPoint(local);
    const float distance2 = glm::dot(local - core, local - core);
    const float reach = ball.radius + radius;
    if (distance2 > (reach + kEdge) * (reach + kEdge)) return false;
    if (reach > kEdge && distance2 < (reach - kEdge) * (reach - kEdge)) return true;
    return std::nullopt;
}

bool sphereTouches(const ColliderProxy& sphere, const btTransform& ts, const ColliderProxy& other,
                   const btTransform& to) {
    const Vec3 local = physics::fromBt(to.invXform(ts.getOrigin()));
    if (other.shape.kind != ColliderShape::Kind::Box)
        if (const auto plain = plainAnswer(other.shape, local, sphere.shape.radius)) return *plain;
    const Vec3 d = other.shape.closestPoint(local) - local;
    return glm::dot(d, d) <= sphere.shape.radius * sphere.shape.radius;
}

// A capsule holding the whole shape: a capsule's own, or a ball about a box's centre.
struct BoundingCapsule {
    glm::dvec3 from, to;  // the segment
    double radius;
};

BoundingCapsule boundingCapsule(const ColliderShape& s, const btTransform& t) {
    const glm::dvec3 centre = physics::fromBt(t.getOrigin());
    if (s.kind == ColliderShape::Kind::Box) return {centre, centre, glm::length(s.halfExtents)};
    const glm::dvec3 half = glm::dvec3(physics::fromBt(t.getBasis().getColumn(s.axis))) *
                            double(s.capsuleHalfSegment());
    return {centre - half, centre + half, s.radius};
}

// The squared distance between two segments, by the closest points of their lines, each kept
// on its segment.
double segmentDistance2(const BoundingCapsule& p, const BoundingCapsule& q) {
    const glm::dvec3 d1 = p.to - p.from, d2 = q.to - q.from, r = p.from - q.from;
    const double a = glm::dot(d1, d1), e = glm::dot(d2, d2), f = glm::dot(d2, r);
    double s = 0, t = 0;
    if (a == 0) {
        t = e > 0 ? std::clamp(f / e, 0.0, 1.0) : 0.0;
    } else if (const double c = glm::dot(d1, r); e == 0) {
        s = std::clamp(-c / a, 0.0, 1.0);
    } else {
        // Parallel segments (a crowd's upright capsules) take the first one's start.
        const double b = glm::dot(d1, d2), denominator = a * e - b * b;
        s = denominator > 0 ? std::clamp((b * f - c * e) / denominator, 0.0, 1.0) : 0.0;
        t = (b * s + f) / e;
        if (t < 0 || t > 1) {
            t = std::clamp(t, 0.0, 1.0);
            s = std::clamp((b * t - c) / a, 0.0, 1.0);
        }
    }
    const glm::dvec3 gap = p.from + d1 * s - (q.from + d2 * t);
    return glm::dot(gap, gap);
}

// Whether the shapes are surely apart: their bounding capsules are, by more than the GJK
// distance's tolerance. Most capsule pairs a crowd's hit boxes make are, and this is far cheaper.
bool clearlyApart(const ColliderProxy& a, const btTransform& ta, const ColliderProxy& b,
                  const btTransform& tb) {
    constexpr double kSlack = 0.01;
    const BoundingCapsule ca = boundingCapsule(a.shape, ta), cb = boundingCapsule(b.shape, tb);
    const double reach = ca.radius + cb.radius + kSlack;
    return segmentDistance2(ca, cb) > reach * reach;
}

bool overlaps(const ColliderProxy& a, const btTransform& ta, const ColliderProxy& b,
              const btTransform& tb) {
    using Kind = ColliderShape::Kind;
    if (a.shape.kind == Kind::Sphere) return sphereTouches(a, ta, b, tb);
    if (b.shape.kind == Kind::Sphere) return sphereTouches(b, tb, a, ta);
    if (clearlyApart(a, ta, b, tb)) return false;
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
