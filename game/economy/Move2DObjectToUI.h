#pragma once
// An interface coin: bursts to a random nearby point, then slides to a target in its parent's
// space.
#include <functional>

#include "platform/core/Component.h"
#include "platform/tween/Tween.h"

namespace Vantorel {

class Move2DObjectToUI final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void SetTarget(platform::Vec3 target, bool canBurst, std::function<void()> callback);

  private:
    void burst(bool canBurst);

    // Durations in seconds, whatever the names say.
    float _burstSpeedMin = 0.3f, _burstSpeedMax = 0.6f;
    float _moveSpeedMin = 0.3f, _moveSpeedMax = 0.6f;
    platform::Vec3 _target{0};
    std::function<void()> _callback;
};

// Shared by the interface flyers: scale 1, a whole-degree turn in the screen plane, and a
// sequence that optionally bursts within 200 units and then slides to `target`, both moves on
// the anchored position (the layout owns interface objects' local positions).
platform::tween::Sequence flyInterfaceObject(platform::GameObject& object, platform::Vec2 target,
                                             bool canBurst, platform::Vec2 burstDuration,
                                             platform::Vec2 moveDuration);

}  // namespace Vantorel
