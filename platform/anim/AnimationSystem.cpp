/*
 * Works from a copy of the registered controllers, so one that joins or leaves during the step
 * changes only the next frame's list. IK starts once the whole copy has advanced, and references
 * that have become null are skipped in both passes.
 */
#include "platform/anim/AnimationSystem.h"

#include <algorithm>

#include "platform/anim/AnimationController.h"
#include "platform/core/World.h"

namespace platform::anim {

void AnimationSystem::animate(World& world) {
    const float dt = world.time().frameDeltaTime;
    running_ = controllers_;
    AnimationController::beginStep();
    for (const auto& ref : running_)
        if (AnimationController* c = ref.get())
            world.guarded(*c, "animation", [&] { c->advance(dt); });
    for (const auto& ref : running_)
        if (AnimationController* c = ref.get()) c->runIkPass();
}

void AnimationSystem::add(AnimationController& controller) {
    if (std::find(controllers_.begin(), controllers_.end(), &controller) == controllers_.end())
        controllers_.emplace_back(controller);
}

void AnimationSystem::remove(AnimationController& controller) {
    // Null references go as well, so stale entries are cleared whenever a controller leaves.
    std::erase_if(controllers_,
                  [&](const Ref<AnimationController>& r) { return !r || r.get() == &controller; });
}

}  // namespace platform::anim
