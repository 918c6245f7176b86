#pragma once
// Takes the tweens into the frame: they advance in step 6 (after the routines), scaled tweens by
// the frame's scaled time, unscaled ones by the real time between two frames (time scale and
// the frame clamp do not apply). Add one per world:
//   world.addSubsystem(std::make_unique<tween::TweenSubsystem>());
#include "platform/core/Subsystem.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {

class TweenSubsystem final : public Subsystem {
  public:
    void afterRoutines(World& world) override;
    TweenManager& manager() { return manager_; }

  private:
    TweenManager manager_;
    double lastRealtime_ = -1;
};

}  // namespace platform::tween
