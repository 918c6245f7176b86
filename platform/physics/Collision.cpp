/*
 * Looks up a hit's body and transform through its collider when asked.
 */
#include "platform/physics/Collision.h"

#include "platform/physics/Collider.h"

namespace platform {

Rigidbody* RaycastHit::rigidbody() const {
    // Null also when the collider hit is static.
    return collider ? collider->attachedRigidbody() : nullptr;
}
Transform* RaycastHit::transform() const {
    return collider ? &collider->transform() : nullptr;
}

}  // namespace platform
