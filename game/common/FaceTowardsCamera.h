#pragma once
// A billboard: turns its object to face the camera (its forward axis pointing away from it), or,
// under a root object, cancels the root's rotation; in the loop the designer picks.
#include "game/common/LoopType.h"
#include "platform/core/Component.h"

namespace Vantorel {

class FaceTowardsCamera final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void FaceCamera();

    void start() override;
    void update() override;
    void lateUpdate() override;
    void fixedUpdate() override;

  private:
    platform::Ref<platform::GameObject> _camera;
    platform::Ref<platform::GameObject> _rootObject;
    LoopType _loopType = LoopType::PerFrame;
};

}  // namespace Vantorel
