#pragma once
// A developer's frame-rate label: "FPS: " and the whole frames per second of the last frame,
// visible while the developer panel is open.
#include "platform/core/Component.h"

namespace platform::ui {
class Text;
}

namespace Vantorel {

class FPSCounter final : public platform::Component {
  public:
    PLATFORM_TYPE()

    static int FramesPerSecond(float realFrameTime);

    void start() override;
    void update() override;

  private:
    platform::Ref<platform::ui::Text> _label;
};

}  // namespace Vantorel
