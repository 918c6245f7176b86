#pragma once
// Turns a machine gun's drum for two seconds from the first shot after a rest. Only shots that
// play the model's other effects move it, which enemies do and the player does not.
#include "platform/core/Component.h"

namespace Vantorel {

class GunModel;

class MachineGunDrum final : public platform::Component {
  public:
    PLATFORM_TYPE()

    platform::Ref<GunModel> gunModel;
    platform::Ref<platform::GameObject> machineGunDrum;
    bool isRotating = false;

    void start() override;
    void onDestroy() override;

    void GunModel_OnPlayOtherEffects();

  private:
    platform::Routine WaitToStopRotate();
    void killDrumTweens();
};

}  // namespace Vantorel
