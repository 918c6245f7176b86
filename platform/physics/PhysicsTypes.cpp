/*
 * Adds the collider, rigid body, joint and contact logger types to TypeRegistry in one call;
 * PhysicsWorld is not among them, as it is looked up as a world service.
 */
#include "platform/physics/PhysicsTypes.h"

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/ConeTwistJoint.h"
#include "platform/physics/ContactLogger.h"
#include "platform/physics/PointJoint.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace platform {

void registerPhysicsTypes() {
    // Nothing here discovers types by itself, so a new physics component needs its own line.
    TypeRegistry::add<Collider>();
    TypeRegistry::add<BoxCollider>();
    TypeRegistry::add<SphereCollider>();
    TypeRegistry::add<CapsuleCollider>();
    TypeRegistry::add<Rigidbody>();
    TypeRegistry::add<Joint>();
    TypeRegistry::add<PointJoint>();
    TypeRegistry::add<ConeTwistJoint>();
    TypeRegistry::add<ContactLogger>();
}

}  // namespace platform
