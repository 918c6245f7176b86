/*
 * Makes a posed, thrown copy of a ragdoll template. SpawnRagdoll places the copy where the target
 * stands, then AlignBones pairs the two bone lists and hands them to the platform's pose code with
 * the direction and power of the throw. The lightning flicker, if wanted, starts last, on the
 * copy's own ShockEffect.
 */
#include "game/enemies/Ragdoll.h"

#include "game/enemies/ShockEffect.h"
#include "platform/anim/RagdollPose.h"
#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& Ragdoll::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<Ragdoll, platform::Component>(
        "Ragdoll",
        {field("_bones", &Ragdoll::_bones), field("_shockEffect", &Ragdoll::_shockEffect)});
    return info;
}

ShockEffect* Ragdoll::shockEffect() const {
    return _shockEffect.get();
}

Ragdoll& Ragdoll::SpawnRagdoll(platform::GameObject& target,
                               std::span<const platform::Ref<platform::GameObject>> targetBones,
                               platform::Vec3 forceDirection, float forceValue,
                               bool lightingEffect) const {
    const platform::Transform& at = target.transform();
    // Everything after this works on the copy; the method is const, so the template stays fit for
    // the next death.
    Ragdoll& copy = world().instantiate(*this, at.position(), at.rotation());
    copy.AlignBones(targetBones, forceDirection, forceValue);
    // A ragdoll without a ShockEffect simply skips the flicker. The empty callback means nobody is
    // told when it ends.
    if (ShockEffect* shock = copy.shockEffect(); shock && lightingEffect)
        shock->LightingDeadEffect({});
    return copy;
}

namespace {
std::vector<platform::Transform*> transformsOf(
    std::span<const platform::Ref<platform::GameObject>> objects) {
    std::vector<platform::Transform*> out;
    out.reserve(objects.size());
    // A missing object becomes a null entry rather than being dropped, because dropping it would
    // shift every later bone onto the wrong partner.
    for (const auto& o : objects) out.push_back(o ? &o->transform() : nullptr);
    return out;
}
}  // namespace

void Ragdoll::AlignBones(std::span<const platform::Ref<platform::GameObject>> targetBones,
                         platform::Vec3 direction, float power) {
    const std::vector<platform::Transform*> bones = transformsOf(_bones);
    const std::vector<platform::Transform*> targets = transformsOf(targetBones);
    platform::anim::alignBones(bones, targets, direction, power);
}

}  // namespace Vantorel
