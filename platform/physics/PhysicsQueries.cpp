// Ray, sphere-cast and overlap queries. Each first carries moved transforms into Bullet, so a
// query sees the scene as the game last placed it.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/physics/Collider.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {

using physics::ColliderProxy;
using physics::fromBt;
using physics::toBt;

namespace {

// Who a query may report: a layer in the mask, and triggers only when they count.
struct QueryFilter {
    LayerMask mask;
    bool triggers;

    // A null proxy is refused here, so callers can pass on what colliderOf gives for an object
    // that is neither a body nor a collider.
    bool accepts(const ColliderProxy* p) const {
        return p && mask.contains(p->layer) && (triggers || !p->trigger);
    }
    // A cheap first test on a whole Bullet object (a body holds several colliders).
    bool mayAccept(const btCollisionObject* o) const {
        if (o->getUserIndex() == physics::kColliderObject)
            return accepts(static_cast<const ColliderProxy*>(o->getUserPointer()));
        // The body's layers are tested as one set and its triggers not at all. A body that passes
        // may still be struck on a collider the query does not want, so each hit goes through
        // accepts() as well.
        if (o->getUserIndex() == physics::kBodyObject)
            return (static_cast<const physics::BodyProxy*>(o->getUserPointer())->objectLayers &
                    mask.bits) != 0;
        return false;
    }
};

// Without shape info the index is -1, which colliderOf turns into the first child of a compound; a
// shape that is no compound ignores the index.
ColliderProxy* hitCollider(const btCollisionObject* o,
                           const btCollisionWorld::LocalShapeInfo* info) {
    // Bullet names the child of a compound by its "triangle index".
    return PhysicsWorld::Impl::colliderOf(o, info ? info->m_triangleIndex : -1);
}

// Serves both kinds of ray. For the closest hit, each accepted hit shortens the ray for what
// follows; for all hits the fraction stays where it began, so that colliders farther along are
// still reported.
class RayCallback final : public btCollisionWorld::RayResultCallback {
  public:
    RayCallback(QueryFilter filter, Vec3 origin, Vec3 dir, float length, bool all,
                std::vector<RaycastHit>& out)
        : filter_(filter), origin_(origin), dir_(dir), length_(length), all_(all), out_(out) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorld) override {
        ColliderProxy* p = hitCollider(r.m_collisionObject, r.m_localShapeInfo);
        // A collider around the ray's origin is not hit, neither where the ray leaves it.
        if (!filter_.accepts(p) || p->collider->containsPoint(origin_)) return m_closestHitFraction;
        // Bullet gives the normal either in the world or in the struck object's space; the latter
        // is turned by the object's rotation.
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_collisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        // The direction is a unit vector, so the fraction of the ray's length is a distance: 0.25
        // of a ray of 40 is 10.
        const float distance = float(r.m_hitFraction) * length_;
        RaycastHit hit{origin_ + dir_ * distance, glm::normalize(fromBt(n)), distance, p->collider};
        if (all_) {
            out_.push_back(hit);
        } else {
            // Bullet reports a ray hit only when it is nearer than this fraction, so the newest
            // hit can replace the held one without a comparison.
            m_closestHitFraction = r.m_hitFraction;
            out_.assign(1, hit);
        }
        m_collisionObject = r.m_collisionObject;
        return all_ ? m_closestHitFraction : r.m_hitFraction;
    }

  private:
    QueryFilter filter_;
    Vec3 origin_, dir_;
    float length_;
    bool all_;
    std::vector<RaycastHit>& out_;
};

// Keeps the nearest hit of a swept sphere. `hit` stays empty when nothing was accepted.
class SweepCallback final : public btCollisionWorld::ConvexResultCallback {
  public:
    SweepCallback(QueryFilter filter, Vec3 origin, float radius, float length)
        : filter_(filter), origin_(origin), radius_(radius), length_(length) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        return filter_.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorld) override {
        ColliderProxy* p = hitCollider(r.m_hitCollisionObject, r.m_localShapeInfo);
        // A refused hit leaves the fraction as it was, so the sweep goes on to what lies behind.
        // Of two hits at the same fraction the first reported stays.
        if (!filter_.accepts(p) || startsOverlapping(*p) || r.m_hitFraction >= m_closestHitFraction)
            return m_closestHitFraction;
        const btVector3 n = normalInWorld ? r.m_hitNormalLocal
                                          : r.m_hitCollisionObject->getWorldTransform().getBasis() *
                                                r.m_hitNormalLocal;
        m_closestHitFraction = r.m_hitFraction;
        // The distance is how far the sphere's centre travels, not how far the point of contact is
        // from the origin. A sphere of radius 1 sent straight at a wall 10 away gives 9, with the
        // point on the wall.
        hit = RaycastHit{fromBt(r.m_hitPointLocal), glm::normalize(fromBt(n)),
                         float(r.m_hitFraction) * length_, p->collider};
        return r.m_hitFraction;
    }

    std::optional<RaycastHit> hit;

  private:
    // Touching counts as overlapping: with radius 0.5 and the closest point 0.5 away, 0.25 <= 0.25
    // holds and the collider is passed over.
    bool startsOverlapping(const ColliderProxy& p) const {
        const Vec3 d = p.collider->closestPoint(origin_) - origin_;
        return glm::dot(d, d) <= radius_ * radius_;
    }

    QueryFilter filter_;
    Vec3 origin_;
    float radius_, length_;
};

// Collects the colliders that touch the probe. Bullet calls back for each contact point, so one
// collider can be reported several times and is kept once.
class OverlapCallback final : public btCollisionWorld::ContactResultCallback {
  public:
    OverlapCallback(QueryFilter filter, const btCollisionObject& probe, bool stopAtFirst)
        : filter_(filter), probe_(probe), stopAtFirst_(stopAtFirst) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        // The contact test itself cannot be ended early, but once something is found every further
        // object is turned away before its shapes are compared.
        if (stopAtFirst_ && !found.empty()) return false;
        return filter_.mayAccept(static_cast<const btCollisionObject*>(proxy->m_clientObject));
    }

    btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                             const btCollisionObjectWrapper* w1, int, int) override {
        // Bullet may put the probe on either side of the pair.
        const btCollisionObjectWrapper* other = w0->getCollisionObject() == &probe_ ? w1 : w0;
        // For a compound the wrapper holds the child shape that was touched, so the collider is
        // read from the shape and not from the object, which would only name the body.
        auto* p = static_cast<ColliderProxy*>(other->getCollisionShape()->getUserPointer());
        // Bullet also reports points a little apart, with a positive distance; those are no
        // overlap.
        if (cp.getDistance() <= 0 && filter_.accepts(p) &&
            std::find(found.begin(), found.end(), p) == found.end())
            found.push_back(p);
        return 0;
    }

    std::vector<ColliderProxy*> found;

  private:
    QueryFilter filter_;
    const btCollisionObject& probe_;
    bool stopAtFirst_;
};

QueryFilter filterFor(LayerMask mask, TriggerQuery triggers, bool globalHitsTriggers) {
    const bool hit = triggers == TriggerQuery::UseGlobal ? globalHitsTriggers
                                                         : triggers == TriggerQuery::Collide;
    return {mask, hit};
}

// A finite, unit direction and length, or nothing for a degenerate request.
bool normaliseRay(Vec3& dir, float& length) {
    // Both tests are negated so that NaN fails them too. The length is in world units whatever the
    // direction's size: (0, 0, 5) with length 10 becomes (0, 0, 1) and still reaches 10.
    const float len = glm::length(dir);
    if (!(len > 1e-6f) || !(length > 0)) return false;
    dir /= len;
    // An infinite length times a zero component of the direction would make the ray's end NaN.
    if (!std::isfinite(length)) length = 1e6f;  // "no limit": far beyond any level
    return true;
}

}  // namespace

std::optional<RaycastHit> PhysicsWorld::raycast(Vec3 origin, Vec3 direction, float maxDistance,
                                                LayerMask mask, TriggerQuery triggers) {
    // All raycasts of this world share the list, so one must finish before the next begins, and
    // the result is handed back as a copy.
    std::vector<RaycastHit>& hits = impl_->closestHit;  // kept: rays are cast every frame
    hits.clear();
    if (!normaliseRay(direction, maxDistance)) return std::nullopt;
    impl_->sync(0);
    const QueryFilter filter = filterFor(mask, triggers, queriesHitTriggers_);
    RayCallback cb(filter, origin, direction, maxDistance, false, hits);
    // Named, so that it lasts until the cast is done. When triggers do not count, the broadphase
    // walks its tree of solids alone.
    const TriggerLeaves leaves(impl_->broadphase, filter.triggers);
    impl_->world.rayTest(toBt(origin), toBt(origin + direction * maxDistance), cb);
    if (hits.empty()) return std::nullopt;
    return hits.front();
}

std::vector<RaycastHit> PhysicsWorld::raycastAll(Vec3 origin, Vec3 direction, float maxDistance,
                                                 LayerMask mask, TriggerQuery triggers) {
    std::vector<RaycastHit> hits;
    if (!normaliseRay(direction, maxDistance)) return hits;
    impl_->sync(0);
    const QueryFilter filter = filterFor(mask, triggers, queriesHitTriggers_);
    RayCallback cb(filter, origin, direction, maxDistance, true, hits);
    const TriggerLeaves leaves(impl_->broadphase, filter.triggers);
    impl_->world.rayTest(toBt(origin), toBt(origin + direction * maxDistance), cb);
    // Hits arrive in the order the broadphase meets the objects, not by distance. Hits at equal
    // distances come in no fixed order.
    std::sort(hits.begin(), hits.end(),
              [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(Vec3 origin, float radius, Vec3 direction,
                                                   float maxDistance, LayerMask mask,
                                                   TriggerQuery triggers) {
    // A radius of zero or less finds nothing here; it does not turn the cast into a ray.
    if (!normaliseRay(direction, maxDistance) || !(radius > 0)) return std::nullopt;
    impl_->sync(0);
    btSphereShape sphere(radius);
    const QueryFilter filter = filterFor(mask, triggers, queriesHitTriggers_);
    SweepCallback cb(filter, origin, radius, maxDistance);
    const TriggerLeaves leaves(impl_->broadphase, filter.triggers);
    const btTransform from(btQuaternion::getIdentity(), toBt(origin));
    const btTransform to(btQuaternion::getIdentity(), toBt(origin + direction * maxDistance));
    impl_->world.convexSweepTest(&sphere, from, to, cb);
    return cb.hit;
}

namespace {

std::vector<ColliderProxy*> overlapping(PhysicsWorld::Impl& impl, Vec3 centre, float radius,
                                        QueryFilter filter, bool stopAtFirst) {
    impl.sync(0);
    // A radius of zero or less becomes a tiny sphere, so an overlap query can still ask what is at
    // a point.
    btSphereShape sphere(std::max(radius, 1e-4f));
    // The probe is never added to the world. The contact test takes its box from the shape and
    // transform, so both are set first.
    btCollisionObject probe;
    probe.setCollisionShape(&sphere);
    probe.setWorldTransform(btTransform(btQuaternion::getIdentity(), toBt(centre)));
    OverlapCallback cb(filter, probe, stopAtFirst);
    const TriggerLeaves leaves(impl.broadphase, filter.triggers);
    impl.world.contactTest(&probe, cb);
    // A member is not moved out on return by itself; without the move the list would be copied.
    return std::move(cb.found);
}

}  // namespace

std::vector<Collider*> PhysicsWorld::overlapSphere(Vec3 centre, float radius, LayerMask mask,
                                                   TriggerQuery triggers) {
    auto found =
        overlapping(*impl_, centre, radius, filterFor(mask, triggers, queriesHitTriggers_), false);
    // Sorted by the proxies' own order, so the result does not depend on how the broadphase's tree
    // happens to be laid out.
    std::sort(found.begin(), found.end(),
              [](const ColliderProxy* a, const ColliderProxy* b) { return a->order < b->order; });
    std::vector<Collider*> out;
    out.reserve(found.size());
    for (ColliderProxy* p : found) out.push_back(p->collider);
    return out;
}

bool PhysicsWorld::checkSphere(Vec3 centre, float radius, LayerMask mask, TriggerQuery triggers) {
    return !overlapping(*impl_, centre, radius, filterFor(mask, triggers, queriesHitTriggers_),
                        true)
                .empty();
}

}  // namespace platform
