#pragma once
// The lightning death: the ragdoll flickers between its own look and a see-through look with a
// glowing skeleton, four times over, then settles in its own look.
#include <functional>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform::render {
class Material;
class MeshRenderer;
}  // namespace platform::render

namespace Vantorel {

class ShockEffect final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static constexpr int kFlickers = 4;
    static constexpr float kStep = 0.1f;

    void LightingDeadEffect(std::function<void()> callback);

  private:
    platform::Routine ShockRoutine(std::function<void()> callback);
    void ShowSkeleton(bool show);
    void GiveMaterials(const std::vector<std::vector<platform::render::Material*>>& looks);

    std::vector<platform::Ref<platform::render::MeshRenderer>> _renderers;
    std::vector<platform::Ref<platform::GameObject>> _skeletonBones;
};

}  // namespace Vantorel
