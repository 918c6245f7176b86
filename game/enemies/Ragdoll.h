#pragma once
// The limp body left where a character died. Called on a ragdoll template: the copy takes the
// dead character's pose bone by bone and every bone with a body is thrown along the killing hit.
#include <span>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace Vantorel {

class ShockEffect;

class Ragdoll final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // `targetBones` are the character's bones in the order of this ragdoll's `_bones`.
    Ragdoll& SpawnRagdoll(platform::GameObject& target,
                          std::span<const platform::Ref<platform::GameObject>> targetBones,
                          platform::Vec3 forceDirection, float forceValue,
                          bool lightingEffect) const;
    void AlignBones(std::span<const platform::Ref<platform::GameObject>> targetBones,
                    platform::Vec3 direction, float power);
    ShockEffect* shockEffect() const;
    const std::vector<platform::Ref<platform::GameObject>>& bones() const { return _bones; }

  private:
    std::vector<platform::Ref<platform::GameObject>> _bones;
    platform::Ref<ShockEffect> _shockEffect;
};

}  // namespace Vantorel
