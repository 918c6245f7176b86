/*
 * Starts an animation at a random point of its clip, and changes playback speed gradually through
 * a tween that runs on after the call returns.
 */
#include "game/common/AnimatorExtensions.h"

#include "platform/core/Random.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

void AnimatorExtensions::StartAnimationFromRandomFrame(platform::anim::AnimationController& animator,
                                                       const std::string& clipName, int layerIndex) {
    animator.play(clipName, layerIndex, platform::Random::range(0.0f, 1.0f));
}

void AnimatorExtensions::ChangeSpeed(platform::anim::AnimationController& animator, float targetSpeed,
                                     float duration) {
    // The starting speed is read once, here. The callback holds a Ref and tests it, since the
    // controller may be gone by a later tween step.
    platform::tween::floatTween(animator.speed(), targetSpeed, duration,
                                [ref = platform::Ref<platform::anim::AnimationController>(animator)](float v) {
                                    if (ref) ref->setSpeed(v);
                                })
        .linkTo(animator);
}

}  // namespace Vantorel
