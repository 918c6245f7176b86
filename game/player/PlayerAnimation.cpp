/*
 * Switches animator states by name and remembers the last name asked for, which decides between
 * blending and plain play. The first form also times its cross-fades and can be called every frame
 * with the same name, while the second runs a callback once the blend time has passed. Parameter
 * and layer-weight calls go straight to the animator, and do nothing without one.
 */
#include "game/player/PlayerAnimation.h"

#include "platform/core/World.h"

namespace Vantorel {

const platform::TypeInfo& PlayerAnimation::type() {
    using platform::field;
    using platform::method;
    // PlayAnimation is registered through playNamed, which fills in a zero delay and avoids taking
    // the address of an overloaded name.
    static const platform::TypeInfo info = platform::makeType<PlayerAnimation, platform::Component>(
        "PlayerAnimation",
        {field("_anim", &PlayerAnimation::_anim), field("_lastClipName", &PlayerAnimation::_lastClipName),
         field("lastTime", &PlayerAnimation::lastTime)},
        {method("PlayAnimation", &PlayerAnimation::playNamed), method("SetFloat", &PlayerAnimation::SetFloat),
         method("SetLayerWeight", &PlayerAnimation::SetLayerWeight)});
    return info;
}

void PlayerAnimation::PlayAnimation(std::string clipName, float timeToTransition, int layer, float /*delay*/) {
    platform::anim::AnimationController* anim = _anim.get();
    if (!anim) return;
    const float now = float(world().time().time);
    // After a cross-fade at 1.0 s, a different name at 1.1 s fails the 0.2 s test, so it starts
    // without a blend and lastTime stays 1.0.
    if (clipName != _lastClipName && now - lastTime > 0.2f) {
        lastTime = now;
        anim->crossFade(clipName, timeToTransition, layer);
    } else {
        anim->play(clipName, layer);  // a state already playing goes on from where it is
    }
    _lastClipName = std::move(clipName);
}

void PlayerAnimation::PlayAnimation(std::string clipName, std::function<void()> callback, float timeToTransition,
                                    int layer) {
    platform::anim::AnimationController* anim = _anim.get();
    // A repeated name has no blend to wait for, so its callback runs before this call returns.
    if (anim && clipName == _lastClipName) {
        anim->play(clipName, layer);
        if (callback) callback();
    } else if (anim) {
        anim->crossFade(clipName, timeToTransition, layer);
        startRoutine(callBackAfter(timeToTransition, std::move(callback)));
    }
    _lastClipName = std::move(clipName);
}

platform::Routine PlayerAnimation::callBackAfter(float seconds, std::function<void()> callback) {
    co_await platform::WaitSeconds{seconds};
    if (callback) callback();
}

void PlayerAnimation::SetFloat(std::string parameterName, float value) {
    if (auto* anim = _anim.get()) anim->setFloat(parameterName, value);
}

void PlayerAnimation::SetLayerWeight(int layer, float weight) {
    if (auto* anim = _anim.get()) anim->setLayerWeight(layer, weight);
}

}  // namespace Vantorel
