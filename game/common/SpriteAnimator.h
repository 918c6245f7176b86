#pragma once
// A frame-by-frame animation from a sprite sheet: each sprite for 1 / `_speed` seconds, then a
// pause of `_delay`, again and again. Only the first run starts at a random frame, so copies of
// one animation start out of step.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform::ui {
class Image;
class SpriteSheet;
}  // namespace platform::ui

namespace Vantorel {

class SpriteAnimator final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void onEnable() override;
    void onDisable() override;

  private:
    platform::Routine Animate();

    platform::Ref<platform::ui::Image> _targetImage;
    platform::ui::SpriteSheet* _sheet = nullptr;
    std::vector<int> _sprites;  // indices into `_sheet`
    float _speed = 10;
    float _delay = 0;
    platform::RoutineHandle _routine;
};

}  // namespace Vantorel
