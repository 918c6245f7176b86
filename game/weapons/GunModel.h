#pragma once
// A gun as it is held or shown on a button: where its bullets come out, and its muzzle flash.
// Effects beyond the flash (a turning drum) hang on OnPlayOtherEffects.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/render/ParticleSystem.h"

namespace Vantorel {

class GunModel final : public platform::Component {
  public:
    PLATFORM_TYPE()

    // One bullet leaves every point at every shot, along the point's forward direction.
    std::vector<platform::Ref<platform::GameObject>> shootPoints;
    platform::Event<> OnPlayMuzzleEffect;
    platform::Event<> OnPlayOtherEffects;

    void PlayMuzzleFlash();
    void PlayOtherEffects();
    void RemoveMyParticle();

  private:
    platform::Ref<platform::render::ParticleSystem> _muzzleFlash;
};

}  // namespace Vantorel
