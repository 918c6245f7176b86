#pragma once
// Keeps the camera at its start offset from a target, scaled per axis, optionally smoothed, in
// the loop the designer picks; can be frozen.
#include "game/common/LoopType.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"

namespace Vantorel {

class CameraFollow final : public platform::Component {
  public:
    PLATFORM_TYPE()

    using LoopType = Vantorel::LoopType;

    bool follow = true;
    bool localMode = false;
    platform::Ref<platform::GameObject> followTarget;

    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

    void CalculateOffset();
    void SetFollowRatios(platform::Vec3 followRatio);
    void FollowTarget();
    platform::Vec3 offset() const { return _offset; }

  private:
    float _xFollowRatio = 1, _yFollowRatio = 1, _zFollowRatio = 1;
    bool _useLerp = false;
    float _lerpSpeed = 5;
    LoopType _loopType = LoopType::PerFrame;
    platform::Vec3 _offset{0};
};

}  // namespace Vantorel
