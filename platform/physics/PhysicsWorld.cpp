#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <utility>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/SceneEdits.h"
#include "platform/core/World.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {

using physics::BodyProxy;
using physics::ColliderProxy;
using physics::fromBt;
using physics::toBt;

bool physics::BodyProxy::kinematic() const {
    return body->isKinematic();
}

bool physics::layersMeet(uint32_t a, uint32_t b) {
    return (layersMeeting(a) & b) != 0;
}

uint32_t physics::layersMeeting(uint32_t layers) {
    uint32_t out = 0;
    for (uint32_t x = layers; x; x &= x - 1) out |= Layers::collidesWith(std::countr_zero(x));
    return out;
}

bool physics::reports(const ColliderProxy& a, const ColliderProxy& b) {
    if (a.body == b.body) return false;
    if (!layersMeet(1u << a.layer, 1u << b.layer)) return false;
    if (a.trigger || b.trigger) return true;
    return (a.body && a.body->dynamic()) || (b.body && b.body->dynamic());
}

btTransform physics::colliderPose(const Collider& c) {
    return pose(c.worldCenter(), c.worldRotation());
}

std::unique_ptr<btCollisionShape> physics::makeShape(const ColliderShape& s) {
    switch (s.kind) {
        case ColliderShape::Kind::Box:
            return std::make_unique<btBoxShape>(toBt(s.halfExtents));
        case ColliderShape::Kind::Sphere:
            return std::make_unique<btSphereShape>(btScalar(s.radius));
        case ColliderShape::Kind::Capsule: {
            const btScalar r = s.radius, h = 2 * s.capsuleHalfSegment();
            if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
            if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
            return std::make_unique<btCapsuleShape>(r, h);
        }
    }
    return nullptr;
}

namespace {

// Bullet damps by (1 - d)^dt per step; a drag of k takes 1 / (1 + k dt) off each step instead.
btScalar bulletDamping(float drag, float dt) {
    if (drag <= 0 || dt <= 0) return 0;
    const double keep = 1.0 / (1.0 + double(drag) * dt);
    return btScalar(std::clamp(1.0 - std::pow(keep, 1.0 / dt), 0.0, 1.0));
}

btVector3 axisFactors(int freeze, int firstBit) {
    auto f = [&](int axis) {
        return (freeze >> (firstBit + axis)) & 1 ? btScalar(0) : btScalar(1);
    };
    return {f(0), f(1), f(2)};
}

bool atOrigin(const btTransform& t) {
    return t.getOrigin().length2() < btScalar(1e-10) &&
           std::abs(std::abs(t.getRotation().getW()) - 1) < btScalar(1e-6);
}

// Equal up to the rounding of recomputing a pose from moved transforms.
bool samePose(const btTransform& a, const btTransform& b) {
    const btTransform d = a.inverseTimes(b);
    const btQuaternion q = d.getRotation();
    return d.getOrigin().length2() < btScalar(1e-10) &&
           q.x() * q.x() + q.y() * q.y() + q.z() * q.z() < btScalar(1e-10);
}

template <class Proxy, class Add>
void enterAll(std::vector<Proxy*>& queue, Add add) {
    for (Proxy* p : queue) {
        add(*p);
        p->inWorld = true;
        p->queued = false;
        p->boxDue = true;
    }
    queue.clear();
}

// Whether Bullet's pass before a step has a box to bring up to date: the object moves in steps
// (it is or follows a dynamic body), or its box is due for another reason (it entered Bullet's
// world with a box that lacks the margin for contacts the pass adds, or it followed a body that
// was dynamic until now). Code moves the others, and the sync hands over their boxes when it does.
template <class Proxy>
bool boxDueFor(Proxy& p, const BodyProxy* body) {
    return std::exchange(p.boxDue, false) || (body && body->dynamic());
}

bool boxMayChange(const btCollisionObject& o) {
    switch (o.getUserIndex()) {
        case physics::kColliderObject: {
            auto& p = *static_cast<ColliderProxy*>(o.getUserPointer());
            return boxDueFor(p, p.body);
        }
        case physics::kBodyObject: {
            auto& b = *static_cast<BodyProxy*>(o.getUserPointer());
            return boxDueFor(b, &b);
        }
        default:
            return true;
    }
}

int depthOf(const Transform& t) {
    int d = 0;
    for (const Transform* p = t.parent(); p; p = p->parent()) ++d;
    return d;
}

}  // namespace

bool PairFilter::needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const {
    const auto a = physics::PairSide::of(*p0);
    const auto b = physics::PairSide::of(*p1);
    return a.wants(b, physics::layersMeet(a.layers, b.layers));
}

void StepWorld::updateAabbs() {
    for (int i = 0; i < m_collisionObjects.size(); ++i) {
        btCollisionObject* o = m_collisionObjects[i];
        if ((m_forceUpdateAllAabbs || o->isActive()) && boxMayChange(*o)) updateSingleAabb(o);
    }
}

// ---------------------------------------------------------------------------------------------

BodyProxy* PhysicsWorld::Impl::bodyFor(const Collider& c) {
    for (const GameObject* o = &c.gameObject(); o; o = o->parentObject())
        if (const Rigidbody* rb = o->getComponent<Rigidbody>(); rb && rb->proxy_) return rb->proxy_;
    return nullptr;
}

BodyProxy* PhysicsWorld::Impl::proxyOf(const Rigidbody& rb) {
    return rb.proxy_;
}

PhysicsWorld::Impl::Impl() {
    world.setGravity({0, btScalar(-9.81), 0});
    broadphase.getOverlappingPairCache()->setOverlapFilterCallback(&filter);
}

PhysicsWorld::Impl::~Impl() {
    // Components normally leave first; whatever is left must not outlive the Bullet world.
    for (auto& j : joints)
        if (j->constraint) world.removeConstraint(j->constraint.get());
    for (auto& b : bodies)
        if (b->inWorld) world.removeRigidBody(b->rigid.get());
    for (auto& c : colliders)
        if (c->inWorld) world.removeCollisionObject(c->object.get());
}

void PhysicsWorld::Impl::addCollider(Collider& c) {
    auto owned = std::make_unique<ColliderProxy>();
    ColliderProxy& p = *owned;
    p.collider = &c;
    p.id = c.id();
    p.order = nextOrder++;
    p.index = colliders.size();
    p.layer = c.gameObject().layer();
    p.trigger = c.isTrigger();
    p.seenParent = c.transform().parent();
    p.seenScale = c.transform().lossyScale();
    p.seenVersion = c.transform().version();
    p.shape = c.worldShape();
    p.btShape = physics::makeShape(p.shape);
    p.btShape->setUserPointer(&p);
    c.proxy_ = &p;
    colliders.push_back(std::move(owned));
    p.body = bodyFor(c);
    place(p);
}

void PhysicsWorld::Impl::removeCollider(Collider& c) {
    ColliderProxy* p = c.proxy_;
    ++removedColliders;
    contacts.forget(p->id.packed());
    unplace(*p);
    c.proxy_ = nullptr;
    const size_t i = p->index;
    std::swap(colliders[i], colliders.back());
    colliders[i]->index = i;
    colliders.pop_back();
}

void PhysicsWorld::Impl::place(ColliderProxy& p) {
    if (p.body) {
        placeInBody(p, poseInBody(p));
        p.body->members.push_back(&p);
        rebuildBody(*p.body);
        return;
    }
    addOwnObject(p);
    if (!p.trigger) ++staticVersion;
}

void PhysicsWorld::Impl::unplace(ColliderProxy& p) {
    removeOwnObject(p);
    if (!p.body) {
        if (!p.trigger) ++staticVersion;
        return;
    }
    std::erase(p.body->members, &p);
    if (p.body->direct == &p) p.body->direct = nullptr;
    rebuildBody(*p.body);
}

// A static collider, or a trigger that follows its body.
void PhysicsWorld::Impl::addOwnObject(ColliderProxy& p) {
    if (!p.object) p.object = std::make_unique<btCollisionObject>();
    btCollisionObject& o = *p.object;
    o.setCollisionShape(p.btShape.get());
    o.setUserPointer(&p);
    o.setUserIndex(physics::kColliderObject);
    int flags =
        p.body ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (p.trigger) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o.setCollisionFlags(flags);
    o.forceActivationState(DISABLE_DEACTIVATION);
    o.setWorldTransform(p.body ? p.body->rigid->getWorldTransform() * p.localToBody
                               : physics::colliderPose(*p.collider));
    if (!p.queued) queuedObjects.push_back(&p);
    p.queued = true;
}

void PhysicsWorld::Impl::removeOwnObject(ColliderProxy& p) {
    if (p.inWorld) world.removeCollisionObject(p.object.get());
    if (p.queued) std::erase(queuedObjects, &p);
    p.inWorld = p.queued = false;
}

void PhysicsWorld::Impl::rebuildShape(ColliderProxy& p) {
    unplace(p);
    p.shape = p.collider->worldShape();
    p.btShape = physics::makeShape(p.shape);
    p.btShape->setUserPointer(&p);
    place(p);
}

// Re-homes a collider whose nearest body, layer or trigger flag may have changed.
void PhysicsWorld::Impl::rehome(ColliderProxy& p) {
    unplace(p);
    p.body = bodyFor(*p.collider);
    p.layer = p.collider->gameObject().layer();
    p.trigger = p.collider->isTrigger();
    place(p);
}

void PhysicsWorld::Impl::addBody(Rigidbody& rb) {
    auto owned = std::make_unique<BodyProxy>();
    BodyProxy& b = *owned;
    b.body = &rb;
    b.id = rb.id();
    b.compound = std::make_unique<btCompoundShape>();
    b.placeholder = std::make_unique<btSphereShape>(btScalar(0.05));
    btRigidBody::btRigidBodyConstructionInfo info(rb.mass(), nullptr, b.compound.get());
    b.rigid = std::make_unique<btRigidBody>(info);
    b.rigid->setUserPointer(&b);
    b.rigid->setUserIndex(physics::kBodyObject);
    // Bullet starts a body's interpolated placement at the origin, and a kinematic body keeps it
    // until it moves; constraints read it, so it starts where the body is.
    b.rigid->setWorldTransform(physics::pose(rb.transform().position(), rb.transform().rotation()));
    b.rigid->setInterpolationWorldTransform(b.rigid->getWorldTransform());
    b.rigid->setLinearVelocity(toBt(rb.velocity_));
    b.rigid->setAngularVelocity(toBt(rb.angularVelocity_));
    b.seenVersion = rb.transform().version();
    rb.proxy_ = &b;
    syncedEdits = 0;
    ++bodiesVersion;
    bodies.push_back(std::move(owned));
    bodyOrderDirty = true;
    rebuildBody(b);
    for (Collider* c : rb.gameObject().getComponentsInChildren<Collider>(true))
        if (c->proxy_ && bodyFor(*c) != c->proxy_->body) rehome(*c->proxy_);
}

void PhysicsWorld::Impl::removeBody(Rigidbody& rb) {
    BodyProxy* b = rb.proxy_;
    rb.velocity_ = fromBt(b->rigid->getLinearVelocity());
    rb.angularVelocity_ = fromBt(b->rigid->getAngularVelocity());
    removeJointsOf(*b);
    rb.proxy_ = nullptr;
    ++bodiesVersion;
    const auto members = b->members;  // copied: re-homing edits the list
    for (ColliderProxy* m : members) rehome(*m);
    removeRigid(*b);
    std::erase_if(bodies, [&](const auto& x) { return x.get() == b; });
}

void PhysicsWorld::Impl::removeRigid(BodyProxy& b) {
    if (b.inWorld) world.removeRigidBody(b.rigid.get());
    if (b.queued) std::erase(queuedBodies, &b);
    b.inWorld = b.queued = false;
}

// Gives the body its shape: the lone collider's own, or a compound of its solid colliders (a
// small placeholder when it has none, as Bullet needs a shape to simulate); its other triggers
// get objects of their own that follow it. Its settings hold at once; it re-enters Bullet's
// world at the next sync.
void PhysicsWorld::Impl::rebuildBody(BodyProxy& b) {
    if (b.inWorld) world.removeRigidBody(b.rigid.get());
    b.inWorld = false;
    btCompoundShape& compound = *b.compound;
    while (compound.getNumChildShapes() > 0)
        compound.removeChildShapeByIndex(compound.getNumChildShapes() - 1);
    const bool lone = b.members.size() == 1 && atOrigin(b.members.front()->localToBody);
    b.direct = lone ? b.members.front() : nullptr;
    b.objectLayers = 0;
    for (ColliderProxy* m : b.members) {
        if (m == b.direct) {
            removeOwnObject(*m);
            b.objectLayers |= 1u << m->layer;
        } else if (m->trigger) {
            if (!m->hasObject()) addOwnObject(*m);
            m->boxDue = true;  // a dynamic body's last step may have carried it
        } else {
            compound.addChildShape(m->localToBody, m->btShape.get());
            b.objectLayers |= 1u << m->layer;
        }
    }
    if (!b.direct && compound.getNumChildShapes() == 0)
        compound.addChildShape(btTransform::getIdentity(), b.placeholder.get());
    b.rigid->setCollisionShape(b.direct ? b.direct->btShape.get()
                                        : static_cast<btCollisionShape*>(&compound));
    applyBodySettings(b);
    if (!b.queued) queuedBodies.push_back(&b);
    b.queued = true;
}

// Puts what was made or rebuilt since the last sync into Bullet's world; moves while it waited
// were kept on its objects.
void PhysicsWorld::Impl::settle() {
    enterAll(queuedBodies, [&](BodyProxy& b) {
        world.addRigidBody(b.rigid.get(), btBroadphaseProxy::DefaultFilter,
                           btBroadphaseProxy::AllFilter);
    });
    enterAll(queuedObjects, [&](ColliderProxy& p) {
        world.addCollisionObject(p.object.get(), btBroadphaseProxy::DefaultFilter,
                                 btBroadphaseProxy::AllFilter);
    });
}

void PhysicsWorld::Impl::applyBodySettings(BodyProxy& b) {
    const Rigidbody& rb = *b.body;
    btRigidBody& r = *b.rigid;
    int flags = r.getCollisionFlags() & ~(btCollisionObject::CF_KINEMATIC_OBJECT |
                                          btCollisionObject::CF_NO_CONTACT_RESPONSE);
    if (b.objectIsTrigger()) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    btVector3 inertia(0, 0, 0);
    if (rb.isKinematic()) {
        flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        r.setMassProps(0, inertia);
        r.forceActivationState(DISABLE_DEACTIVATION);
    } else {
        r.getCollisionShape()->calculateLocalInertia(rb.mass(), inertia);
        r.setMassProps(rb.mass(), inertia);
        r.forceActivationState(ACTIVE_TAG);
        r.activate(true);
    }
    r.setCollisionFlags(flags);
    r.updateInertiaTensor();
    if (rb.useGravity()) {
        r.setFlags(r.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        r.setGravity(world.getGravity());
    } else {
        r.setFlags(r.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        r.setGravity({0, 0, 0});
    }
    r.setLinearFactor(axisFactors(rb.freeze(), 0));
    r.setAngularFactor(axisFactors(rb.freeze(), 3));
    b.dampingDt = -1;
}

void PhysicsWorld::Impl::sync(float dt) {
    // A query finds nothing to carry over when nothing was edited since the last look; a step
    // always looks (it takes kinematic targets, and leaves velocities a query stills).
    const uint64_t edits = sceneEditCount();
    if (dt > 0 || edits != syncedEdits) {
        // Index loop: re-homing a collider never adds or removes one.
        for (size_t i = 0; i < colliders.size(); ++i) syncCollider(*colliders[i]);
        if (bodyOrderDirty) {
            for (auto& b : bodies) b->depth = depthOf(b->body->transform());
            std::sort(bodies.begin(), bodies.end(),
                      [](const auto& x, const auto& y) { return x->depth < y->depth; });
            bodyOrderDirty = false;
        }
        for (auto& b : bodies) syncBody(*b, dt);
    }
    syncedEdits = dt > 0 ? 0 : edits;
    settle();
    syncJoints();
}

void PhysicsWorld::Impl::syncCollider(ColliderProxy& p) {
    const Collider& c = *p.collider;
    const Transform& t = c.transform();
    if (t.parent() != p.seenParent) {
        p.seenParent = t.parent();
        bodyOrderDirty = true;
        rehome(p);
    } else if (c.gameObject().layer() != p.layer || c.isTrigger() != p.trigger) {
        rehome(p);
    }
    if (t.version() == p.seenVersion) return;
    p.seenVersion = t.version();
    if (t.lossyScale() != p.seenScale) {
        p.seenScale = t.lossyScale();
        rebuildShape(p);
    } else if (!p.body || (&c.gameObject() != &p.body->body->gameObject() && !carriedAlong(p))) {
        moveInPlace(p);
    }
}

// A new pose for a collider of the same shape: its Bullet object, or its place in its body, is
// moved, and its bounding box with it; it stays in the broadphase with its pairs.
void PhysicsWorld::Impl::moveInPlace(ColliderProxy& p) {
    if (p.body) {
        movePart(p);
        return;
    }
    const btTransform pose = physics::colliderPose(*p.collider);
    if (samePose(pose, p.object->getWorldTransform())) return;
    p.object->setWorldTransform(pose);
    if (p.inWorld) world.updateSingleAabb(p.object.get());
    if (!p.trigger) ++staticVersion;
}

// Where the collider sits in its body, from the transforms: the body's Bullet pose lags behind
// a body that code moved since the last step.
btTransform PhysicsWorld::Impl::poseInBody(const ColliderProxy& p) {
    const Transform& body = p.body->body->transform();
    return physics::pose(body.position(), body.rotation()).inverse() *
           physics::colliderPose(*p.collider);
}

void PhysicsWorld::Impl::placeInBody(ColliderProxy& p, const btTransform& local) {
    p.localToBody = local;
    p.seenLocalPosition = p.collider->transform().localPosition();
    p.seenLocalRotation = p.collider->transform().localRotation();
}

// A part on a child of its body's object that kept its own placement: the body moved and carried
// it along, and its place in the body stands (a crowd's hit boxes and sight volumes, each move).
bool PhysicsWorld::Impl::carriedAlong(const ColliderProxy& p) {
    const Transform& t = p.collider->transform();
    return t.parent() == &p.body->body->transform() && t.localPosition() == p.seenLocalPosition &&
           t.localRotation() == p.seenLocalRotation;
}

// A part of a body whose transform changed: most often the body moved and carried it along, and
// nothing is left to do; a part that moved within its body is moved there in place.
void PhysicsWorld::Impl::movePart(ColliderProxy& p) {
    const btTransform local = poseInBody(p);
    if (samePose(local, p.localToBody)) return;
    placeInBody(p, local);
    BodyProxy& b = *p.body;
    const bool lone = b.members.size() == 1 && atOrigin(local);
    if (&p == b.direct || lone) {
        rebuildBody(b);  // the body's own shape changes between this collider's and a compound
    } else if (p.hasObject()) {
        p.object->setWorldTransform(b.rigid->getWorldTransform() * local);
        if (p.inWorld) world.updateSingleAabb(p.object.get());
    } else {
        btCompoundShape& compound = *b.compound;
        for (int i = 0; i < compound.getNumChildShapes(); ++i)
            if (compound.getChildShape(i) == p.btShape.get())
                compound.updateChildTransform(i, local);
        if (b.inWorld) world.updateSingleAabb(b.rigid.get());
    }
}

void PhysicsWorld::Impl::syncBody(BodyProxy& b, float dt) {
    Rigidbody& rb = *b.body;
    Transform& t = rb.transform();
    btRigidBody& r = *b.rigid;
    const bool hasTarget = dt > 0 && (b.movePosition || b.moveRotation);
    if (hasTarget) {
        const btTransform& now = r.getWorldTransform();
        const Vec3 from = fromBt(now.getOrigin());
        const Vec3 to = b.movePosition.value_or(from);
        const Quat rot = b.moveRotation.value_or(fromBt(now.getRotation()));
        b.movePosition.reset();
        b.moveRotation.reset();
        t.setPositionAndRotation(to, rot);
        r.setWorldTransform(physics::pose(to, rot));
        if (rb.isKinematic()) r.setLinearVelocity(toBt((to - from) / dt));
    } else if (t.version() != b.seenVersion) {
        r.setWorldTransform(physics::pose(t.position(), t.rotation()));
        if (rb.isKinematic()) r.setLinearVelocity({0, 0, 0});
    } else if (rb.isKinematic()) {
        r.setLinearVelocity({0, 0, 0});
    }
    if (hasTarget || t.version() != b.seenVersion) {
        r.setInterpolationWorldTransform(r.getWorldTransform());
        r.activate(true);
        moveMembers(b);
        if (b.inWorld) world.updateSingleAabb(&r);
        for (ColliderProxy* m : b.members)
            if (m->inWorld) world.updateSingleAabb(m->object.get());
        b.seenVersion = t.version();
    }
    if (dt > 0 && b.dampingDt != dt) {
        r.setDamping(bulletDamping(rb.drag(), dt), bulletDamping(rb.angularDrag(), dt));
        b.dampingDt = dt;
    }
    b.velocityBeforeStep = fromBt(r.getLinearVelocity());
}

// Triggers with objects of their own follow their body.
void PhysicsWorld::Impl::moveMembers(BodyProxy& b) {
    const btTransform& w = b.rigid->getWorldTransform();
    for (ColliderProxy* m : b.members)
        if (m->hasObject()) m->object->setWorldTransform(w * m->localToBody);
}

void PhysicsWorld::Impl::writeBack() {
    for (auto& bp : bodies) {
        BodyProxy& b = *bp;
        Transform& t = b.body->transform();
        // A sleeping body still writes back when a parent body carried its transform away.
        if (b.kinematic() || (!b.rigid->isActive() && t.version() == b.seenVersion)) continue;
        const btTransform& w = b.rigid->getWorldTransform();
        t.setPositionAndRotation(fromBt(w.getOrigin()), fromBt(w.getRotation()));
        b.seenVersion = t.version();
        moveMembers(b);
    }
    // Parts of bodies moved with them; that is not a move by code.
    for (auto& c : colliders)
        if (c->body) c->seenVersion = c->collider->transform().version();
}

// ---------------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<Impl>()) {}
PhysicsWorld::~PhysicsWorld() = default;

PhysicsWorld* PhysicsWorld::of(World& world) {
    if (auto* p = world.service<PhysicsWorld>()) return p;
    struct Warned {};  // said once per world
    if (!world.service<Warned>()) {
        world.addService(std::make_shared<Warned>());
        log("Physics: no PhysicsWorld was added to this world; colliders and bodies stay inert");
    }
    return nullptr;
}

Vec3 PhysicsWorld::gravity() const {
    return fromBt(impl_->world.getGravity());
}

void PhysicsWorld::setGravity(Vec3 g) {
    impl_->world.setGravity(toBt(g));
    // Bullet copies the world's gravity into each body when it is added; refresh the others.
    for (auto& b : impl_->bodies)
        if (b->body->useGravity()) b->rigid->setGravity(toBt(g));
}

void PhysicsWorld::applySettings(const Json& j, LoadContext& ctx) {
    if (auto it = j.find("gravity"); it != j.end()) {
        ctx.push("gravity");
        Vec3 g = gravity();
        FieldTraits<Vec3>::read(g, *it, ctx);
        setGravity(g);
        ctx.pop();
    }
    if (auto it = j.find("queriesHitTriggers"); it != j.end()) {
        ctx.push("queriesHitTriggers");
        FieldTraits<bool>::read(queriesHitTriggers_, *it, ctx);
        ctx.pop();
    }
    if (j.contains("ignore")) Layers::load(Json{{"ignore", j["ignore"]}}, ctx);
}

uint64_t PhysicsWorld::staticGeometryVersion() const {
    return impl_->staticVersion;
}

void PhysicsWorld::forEachStaticSolid(const std::function<void(const Collider&)>& f) const {
    for (const auto& c : impl_->colliders)
        if (!c->body && !c->trigger) f(*c->collider);
}

void PhysicsWorld::fixedStep(World& world, float dt) {
    impl_->sync(dt);
    impl_->contacts.beginStep();  // trigger overlaps arrive during the step
    impl_->details.clear();
    impl_->broadphase.stepLength = btScalar(dt);
    impl_->world.stepSimulation(btScalar(dt), 0);
    impl_->writeBack();
    impl_->gatherContacts();
    impl_->deliver(world);
}

void PhysicsWorld::add(Collider& c) {
    impl_->addCollider(c);
}
void PhysicsWorld::remove(Collider& c) {
    impl_->removeCollider(c);
}
void PhysicsWorld::reshape(Collider& c) {
    physics::ColliderProxy& p = *c.proxy_;
    p.seenScale = c.transform().lossyScale();
    if (c.worldShape() == p.shape)
        impl_->moveInPlace(p);  // only the centre changed, or nothing did
    else
        impl_->rebuildShape(p);
}
void PhysicsWorld::add(Rigidbody& b) {
    impl_->addBody(b);
}
void PhysicsWorld::remove(Rigidbody& b) {
    impl_->removeBody(b);
}
void PhysicsWorld::bodySettingsChanged(Rigidbody& b) {
    impl_->rebuildBody(*b.proxy_);
    impl_->syncedEdits = 0;
}

}  // namespace platform
