#pragma once
// Scrolls a texture of its object's material by a steady rate, after every component's frame
// step (a moving shine, a flowing surface).
#include <string>

#include "platform/core/Component.h"

namespace platform::render {
class Material;
}

namespace Vantorel {

class ScrollingUVs final : public platform::Component {
  public:
    PLATFORM_TYPE()

    platform::Vec2 uvOffset() const { return _uvOffset; }

    void start() override;
    void lateUpdate() override;

  private:
    platform::render::Material* TargetMaterial();

    platform::Vec2 _uvAnimationRate{1, 0};
    std::string _textureName = "_MainTex";
    platform::Vec2 _uvOffset{0, 0};
    bool _hasTarget = false;
};

}  // namespace Vantorel
