#pragma once
// Runs the animation step of the frame (step 7): every enabled controller advances its state
// machines and writes its pose, then every controller runs its IK pass. Controllers join when
// enabled and leave when disabled; add the system to the world before creating them.
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/Subsystem.h"

namespace platform::anim {

class AnimationController;

class AnimationSystem final : public Subsystem {
  public:
    void animate(World& world) override;
    void add(AnimationController& controller);
    void remove(AnimationController& controller);

  private:
    std::vector<Ref<AnimationController>> controllers_;
    std::vector<Ref<AnimationController>>
        running_;  // this frame's copy: callbacks may join or leave
};

}  // namespace platform::anim
