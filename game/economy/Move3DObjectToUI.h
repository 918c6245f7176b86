#pragma once
// A world-space coin: bursts away from where it appeared, then homes in on the world point under
// a screen position (the coin counter) and reports its arrival.
#include <functional>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"

namespace Vantorel {

class Move3DObjectToUI final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void awake() override;
    void update() override;
    // target: screen pixels with the interface's origin (lower-left); only x and y are read.
    void SetTarget(platform::Vec3 target, bool canBurst, std::function<void()> callback);
    bool movingTowardsTarget() const { return _moveTowardsTarget; }

  private:
    void burst();
    platform::Vec3 worldPointUnderTarget() const;

    float _speed = 50;
    float _targetDepth = 50;  // distance in front of the camera of the point it homes in on
    platform::Vec3 _target{0};
    platform::Vec3 _targetPosition{0};
    std::function<void()> _callback;
    platform::Ref<platform::render::Camera> _cam;
    bool _moveTowardsTarget = false;
};

}  // namespace Vantorel
