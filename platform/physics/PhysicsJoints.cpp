// Joints between bodies (ragdolls): a Bullet constraint exists while the joint is enabled and
// both of its bodies are in the world.
#include <algorithm>

#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/PointJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {

using physics::BodyProxy;
using physics::JointProxy;
using physics::toBt;

namespace {

// The joint's frame in the world: at its anchor, x along its twist axis.
btTransform jointFrame(const Joint& j) {
    const Transform& t = j.transform();
    btVector3 axis(1, 0, 0);
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&j))
        axis = toBt(normalizeSafe(t.transformDirection(cone->axis)));
    if (axis.length2() < btScalar(1e-12)) axis = {1, 0, 0};
    const btQuaternion turn = shortestArcQuat(btVector3(1, 0, 0), axis);
    return btTransform(turn, toBt(t.transformPoint(j.anchor)));
}

std::unique_ptr<btTypedConstraint> makeConstraint(const Joint& j, btRigidBody& a, btRigidBody* b) {
    const btTransform world = jointFrame(j);
    const btTransform inA = a.getWorldTransform().inverse() * world;
    const btTransform inB = b ? b->getWorldTransform().inverse() * world : world;
    if (const auto* cone = dynamic_cast<const ConeTwistJoint*>(&j)) {
        auto c = b ? std::make_unique<btConeTwistConstraint>(a, *b, inA, inB)
                   : std::make_unique<btConeTwistConstraint>(a, inA);
        c->setLimit(btScalar(cone->swingLimit1 * kDeg2Rad), btScalar(cone->swingLimit2 * kDeg2Rad),
                    btScalar(cone->twistLimit * kDeg2Rad));
        return c;
    }
    if (b)
        return std::make_unique<btPoint2PointConstraint>(a, *b, inA.getOrigin(), inB.getOrigin());
    return std::make_unique<btPoint2PointConstraint>(a, inA.getOrigin());
}

BodyProxy* bodyProxy(const Rigidbody* rb) {
    return rb ? PhysicsWorld::Impl::proxyOf(*rb) : nullptr;
}

}  // namespace

// The joint's own body changes only as bodies enter or leave the world; the look-up on its object
// (a type test a component) cost a crowd of ragdolls more than the rest of the sync before queries.
BodyProxy* PhysicsWorld::Impl::ownBodyOf(JointProxy& jp) const {
    if (jp.seenBodies != bodiesVersion) {
        jp.own = bodyProxy(jp.joint->getComponent<Rigidbody>());
        jp.seenBodies = bodiesVersion;
    }
    return jp.own;
}

void PhysicsWorld::Impl::syncJoints() {
    for (auto& jp : joints) {
        const Joint& j = *jp->joint;
        BodyProxy* a = ownBodyOf(*jp);
        BodyProxy* b = bodyProxy(j.connectedBody.get());
        const bool wantsB = bool(j.connectedBody.id());
        if (jp->constraint && (jp->a != a || jp->b != b)) {
            world.removeConstraint(jp->constraint.get());
            jp->constraint.reset();
        }
        if (jp->constraint || !a || (wantsB && !b)) continue;
        jp->constraint = makeConstraint(j, *a->rigid, b ? b->rigid.get() : nullptr);
        jp->a = a;
        jp->b = b;
        world.addConstraint(jp->constraint.get(), true);  // jointed bodies do not collide
    }
}

void PhysicsWorld::Impl::removeJointsOf(BodyProxy& body) {
    for (auto& jp : joints) {
        if (!jp->constraint || (jp->a != &body && jp->b != &body)) continue;
        world.removeConstraint(jp->constraint.get());
        jp->constraint.reset();
        jp->a = jp->b = nullptr;
    }
}

void PhysicsWorld::add(Joint& j) {
    auto jp = std::make_unique<JointProxy>();
    jp->joint = &j;
    j.proxy_ = jp.get();
    impl_->joints.push_back(std::move(jp));
}

void PhysicsWorld::remove(Joint& j) {
    auto& joints = impl_->joints;
    auto it = std::find_if(joints.begin(), joints.end(),
                           [&](const auto& p) { return p.get() == j.proxy_; });
    if (it != joints.end()) {
        if ((*it)->constraint) impl_->world.removeConstraint((*it)->constraint.get());
        joints.erase(it);
    }
    j.proxy_ = nullptr;
}

}  // namespace platform
