#pragma once
// Brings an object back to a fixed world rotation every `_delay` seconds, whatever its parent does.
#include "platform/core/Component.h"
#include "platform/core/Routine.h"

namespace Vantorel {

class FaceCameraWithoutRotation final : public platform::Component {
  public:
    PLATFORM_TYPE()

    void onEnable() override;
    void onDisable() override;
    void onDestroy() override;

  private:
    platform::Routine KeepRotation();

    platform::Vec3 _targetRotation{0};
    float _delay = 0.1f;
    platform::Ref<platform::GameObject> _transform;
    platform::RoutineHandle _routine;
};

}  // namespace Vantorel
