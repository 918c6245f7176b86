#pragma once
#include <string>

#include "platform/anim/AnimationController.h"

namespace Vantorel {

class AnimatorExtensions {
public:
    // Plays the state from a random normalised time, so copies of one animation do not march
    // in step.
    static void StartAnimationFromRandomFrame(platform::anim::AnimationController& animator, const std::string& clipName,
                                              int layerIndex);
    // Tweens the playback speed (default easing, scaled time); an earlier speed tween goes on.
    static void ChangeSpeed(platform::anim::AnimationController& animator, float targetSpeed, float duration);
};

}  // namespace Vantorel
