/*
 * Registers a joint with the physics world while it is enabled, and describes the fields of the
 * joint types for loading by name. ConeTwistJoint adds only data and relies on the base class for
 * registration.
 */
#include "platform/physics/Joint.h"

#include "platform/core/World.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PointJoint.h"
#include "platform/physics/Rigidbody.h"

namespace platform {

const TypeInfo& Joint::type() {
    static const TypeInfo info = makeType<Joint, Component>(
        "Joint", {field("connectedBody", &Joint::connectedBody), field("anchor", &Joint::anchor)});
    return info;
}

const TypeInfo& PointJoint::type() {
    // No fields of its own; the connected body and anchor are described on Joint.
    static const TypeInfo info = makeType<PointJoint, Joint>("PointJoint");
    return info;
}

const TypeInfo& ConeTwistJoint::type() {
    static const TypeInfo info = makeType<ConeTwistJoint, Joint>(
        "ConeTwistJoint",
        {field("axis", &ConeTwistJoint::axis), field("swingLimit1", &ConeTwistJoint::swingLimit1),
         field("swingLimit2", &ConeTwistJoint::swingLimit2),
         field("twistLimit", &ConeTwistJoint::twistLimit)});
    return info;
}

Joint::~Joint() = default;

void Joint::onEnable() {
    // In a world without physics the joint is enabled but stays unregistered.
    if (auto* physics = PhysicsWorld::of(world())) physics->add(*this);
}

void Joint::onDisable() {
    // Nothing to take out when it was never registered.
    if (!proxy_) return;
    if (auto* physics = PhysicsWorld::of(world())) physics->remove(*this);
}

}  // namespace platform
