// Contact reports: gathered from Bullet's contact manifolds after the step, then delivered, so
// that no game code ever runs inside Bullet's step.
#include <algorithm>

#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {

using physics::BodyProxy;
using physics::ColliderProxy;
using physics::ContactPhase;
using physics::fromBt;
using physics::PairKey;

ColliderProxy* PhysicsWorld::Impl::colliderOf(const btCollisionObject* o, int childIndex) {
    if (o->getUserIndex() == physics::kColliderObject)
        return static_cast<ColliderProxy*>(o->getUserPointer());
    if (o->getUserIndex() != physics::kBodyObject) return nullptr;
    const btCollisionShape* shape = o->getCollisionShape();
    if (!shape->isCompound()) return static_cast<ColliderProxy*>(shape->getUserPointer());
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    if (childIndex < 0 || childIndex >= compound->getNumChildShapes()) childIndex = 0;
    return static_cast<ColliderProxy*>(compound->getChildShape(childIndex)->getUserPointer());
}

namespace {

Vec3 velocityOf(const ColliderProxy& p) {
    return p.body ? p.body->velocityBeforeStep : Vec3{0};
}

// The colliders of one manifold (a body's compound puts several in one) and how near they are.
struct ManifoldPair {
    ColliderProxy* a;
    ColliderProxy* b;
    float nearest;
};

int pairsOf(const btPersistentManifold& m, std::array<ManifoldPair, 4>& pairs) {
    int count = 0;
    for (int k = 0; k < m.getNumContacts(); ++k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        ColliderProxy* a = PhysicsWorld::Impl::colliderOf(m.getBody0(), pt.m_index0);
        ColliderProxy* b = PhysicsWorld::Impl::colliderOf(m.getBody1(), pt.m_index1);
        if (!a || !b || !physics::reports(*a, *b)) continue;
        auto* end = pairs.begin() + count;
        auto* it = std::find_if(pairs.begin(), end,
                                [&](const ManifoldPair& p) { return p.a == a && p.b == b; });
        if (it == end)
            pairs[size_t(count++)] = {a, b, float(pt.getDistance())};
        else
            it->nearest = std::min(it->nearest, float(pt.getDistance()));
    }
    return count;
}

}  // namespace

// The points and velocities of a new solid contact, with the pair's lower id first like its key.
int PhysicsWorld::Impl::addDetail(const btPersistentManifold& m, const ColliderProxy& a,
                                  const ColliderProxy& b, bool swapped) {
    Detail& d = details.emplace_back();
    d.relativeVelocity = (velocityOf(a) - velocityOf(b)) * (swapped ? -1.0f : 1.0f);
    for (int k = 0; k < m.getNumContacts() && d.count < 4; ++k) {
        const btManifoldPoint& pt = m.getContactPoint(k);
        if (colliderOf(m.getBody0(), pt.m_index0) != &a ||
            colliderOf(m.getBody1(), pt.m_index1) != &b)
            continue;
        // Bullet's normal points from body 1 to body 0.
        const Vec3 n = fromBt(pt.m_normalWorldOnB) * (swapped ? -1.0f : 1.0f);
        d.points[size_t(d.count++)] = {fromBt(pt.m_positionWorldOnB), n, float(pt.getDistance()),
                                       nullptr, nullptr};
    }
    return int(details.size()) - 1;
}

// Adds the solid contacts of the step (from Bullet's manifolds) to the trigger overlaps found
// during it.
void PhysicsWorld::Impl::gatherContacts() {
    const int manifolds = dispatcher.getNumManifolds();
    std::array<ManifoldPair, 4> pairs{};
    for (int i = 0; i < manifolds; ++i) {
        const btPersistentManifold& m = *dispatcher.getManifoldByIndexInternal(i);
        const int count = pairsOf(m, pairs);
        for (int p = 0; p < count; ++p) {
            const ManifoldPair& mp = pairs[size_t(p)];
            const PairKey key = PairKey::of(mp.a->id.packed(), mp.b->id.packed());
            const bool was = contacts.wasTouching(key);
            // Touching starts at zero distance and lasts while Bullet keeps the contact, so a
            // resting contact does not flicker in and out.
            if (mp.nearest > 0 && !was) continue;
            contacts.touch(key, false,
                           was ? -1 : addDetail(m, *mp.a, *mp.b, key.a != mp.a->id.packed()));
        }
    }
    contacts.endStep();
}

// A collider that left the world (or was destroyed) during delivery ended its contacts there.
// An id resolves only to the object it was made for, so the id of a collider is one still.
Collider* PhysicsWorld::Impl::liveCollider(uint64_t packed) {
    auto* c = static_cast<Collider*>(Object::find(ObjectId::unpack(packed)));
    return c && c->proxy_ ? c : nullptr;
}

// Every component of the collider's object and, when different, of its body's object; disabled
// components too, but not those known to lack the callback. Ids, not pointers: a callback may
// destroy a component at once. Gives the first of them, which no callback ran before. The list
// is kept on the collider while nothing was added, removed or moved under the body's object (a
// component found lacking the callback since is called still, and does nothing).
Component* PhysicsWorld::Impl::collectReceivers(const Collider& c, ComponentCallback callback) {
    const Rigidbody* rb = c.attachedRigidbody();
    const GameObject& top = rb ? rb->gameObject() : c.gameObject();
    physics::Receivers& kept = c.proxy_->receivers;
    if (kept.callback != int(callback) || kept.top != &top ||
        kept.treeVersion != top.treeVersion()) {
        kept.callback = int(callback);
        kept.top = &top;
        kept.treeVersion = top.treeVersion();
        kept.ids.clear();
        kept.first = nullptr;
        auto add = [&](const GameObject& o) {
            for (const auto& comp : o.components()) {
                if (comp->lacks(callback)) continue;
                if (kept.ids.empty()) kept.first = comp.get();
                kept.ids.push_back(comp->id());
            }
        };
        add(c.gameObject());
        if (&top != &c.gameObject()) add(top);
    }
    // Copied: a callback may take the collider, and its list, out of the world.
    receivers.assign(kept.ids.begin(), kept.ids.end());
    return kept.first;
}

template <class F>
void PhysicsWorld::Impl::sendTo(World& world, const Collider& self, ComponentCallback callback,
                                std::string_view what, F&& call) {
    Component* first = collectReceivers(self, callback);
    for (size_t i = 0; i < receivers.size(); ++i) {
        auto* comp = i == 0 ? first : static_cast<Component*>(Object::find(receivers[i]));
        if (comp) world.guarded(*comp, what, [&] { call(*comp); });
    }
}

// Whether both colliders of a change are in the world still after callbacks: a collider leaves
// it (destroyed or not) only through removeCollider, so when none left, no look-up is needed.
bool PhysicsWorld::Impl::bothLive(const physics::ContactChange& change, uint64_t removedBefore) {
    return removedColliders == removedBefore ||
           (liveCollider(change.key.a) && liveCollider(change.key.b));
}

Collision PhysicsWorld::Impl::collisionFor(const Detail& d, Collider& self, Collider& other,
                                           bool first) {
    Collision c;
    c.collider = &other;
    c.rigidbody = other.attachedRigidbody();
    c.gameObject = &other.gameObject();
    c.relativeVelocity = first ? d.relativeVelocity : -d.relativeVelocity;
    c.contactCount = d.count;
    for (int k = 0; k < d.count; ++k) {
        ContactPoint p = d.points[size_t(k)];
        if (!first) p.normal = -p.normal;
        p.thisCollider = &self;
        p.otherCollider = &other;
        c.contacts[size_t(k)] = p;
    }
    return c;
}

void PhysicsWorld::Impl::deliver(World& world) {
    for (const physics::ContactChange& change : contacts.changes()) {
        if (!change.trigger && change.phase != ContactPhase::Enter) continue;
        Collider* a = liveCollider(change.key.a);
        Collider* b = liveCollider(change.key.b);
        if (!a || !b) continue;
        const uint64_t removedBefore = removedColliders;
        if (!change.trigger) {
            const Detail& d = details[size_t(change.detail)];
            const Collision forA = collisionFor(d, *a, *b, true);
            sendTo(world, *a, ComponentCallback::CollisionEnter, "onCollisionEnter",
                   [&](Component& c) { c.onCollisionEnter(forA); });
            if (!bothLive(change, removedBefore)) continue;
            const Collision forB = collisionFor(d, *b, *a, false);
            sendTo(world, *b, ComponentCallback::CollisionEnter, "onCollisionEnter",
                   [&](Component& c) { c.onCollisionEnter(forB); });
            continue;
        }
        auto notify = [&](Collider& self, Collider& other) {
            switch (change.phase) {
                case ContactPhase::Enter:
                    sendTo(world, self, ComponentCallback::TriggerEnter, "onTriggerEnter",
                           [&](Component& c) { c.onTriggerEnter(other); });
                    break;
                case ContactPhase::Stay:
                    sendTo(world, self, ComponentCallback::TriggerStay, "onTriggerStay",
                           [&](Component& c) { c.onTriggerStay(other); });
                    break;
                case ContactPhase::Exit:
                    sendTo(world, self, ComponentCallback::TriggerExit, "onTriggerExit",
                           [&](Component& c) { c.onTriggerExit(other); });
                    break;
            }
        };
        notify(*a, *b);
        if (bothLive(change, removedBefore)) notify(*b, *a);
    }
}

}  // namespace platform
