#pragma once
// A figure-eight idle motion about the start position; the trail is cleared on enabling so it
// draws no streak from where the object was before.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace platform::render {
class TrailRenderer;
}

namespace Vantorel {

class InfinityPattern final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // The local position at `t` seconds since the level was loaded.
    platform::Vec3 PositionAt(float t) const;

    void start() override;
    void update() override;
    void onEnable() override;

  private:
    platform::Routine ClearTrail();

    float _speed = 5;
    float _xScale = 3;
    float _yScale = 1;
    platform::Ref<platform::render::TrailRenderer> _trail;
    platform::Vec3 _startPosition{0};
};

}  // namespace Vantorel
