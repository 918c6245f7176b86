/*
 * Copies each target's world placement onto the ragdoll bone at the same index, then pushes that
 * bone's body. The impulse is worked out once and is the same for every body.
 */
#include "platform/anim/RagdollPose.h"

#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/physics/Rigidbody.h"

namespace platform::anim {

void alignBones(std::span<Transform* const> bones, std::span<Transform* const> targets,
                Vec3 direction, float power) {
    if (targets.size() < bones.size())
        logf("Ragdoll pose: {} bones but only {} target bones; the rest keep their pose",
             bones.size(), targets.size());
    // The length check comes before normalising, which would divide by zero on a null direction.
    const bool push = power != 0 && glm::length(direction) >= 1e-5f;
    const Vec3 impulse = push ? glm::normalize(direction) * power : Vec3(0);
    for (size_t i = 0; i < bones.size(); ++i) {
        Transform* bone = bones[i];
        Transform* target = i < targets.size() ? targets[i] : nullptr;
        if (!bone || !target) continue;
        bone->setPositionAndRotation(target->position(), target->rotation());
        // Bodies are looked up only when there is a push to give.
        if (auto* body = push ? bone->getComponent<Rigidbody>() : nullptr)
            body->addForce(impulse, ForceKind::Impulse);
    }
}

}  // namespace platform::anim
