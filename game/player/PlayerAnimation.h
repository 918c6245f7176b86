#pragma once
// Wraps the player's animation controller: switches states by name with a cross-fade, but snaps
// instead of blending within 0.2 s of the last cross-fade; a second form calls back afterwards.
#include <functional>
#include <string>

#include "platform/anim/AnimationController.h"
#include "platform/core/Component.h"

namespace Vantorel {

class PlayerAnimation final : public platform::Component {
public:
    PLATFORM_TYPE()

    inline static const char* YMovement = "YMovement";
    inline static const char* XMovement = "XMovement";

    float lastTime = 0;

    void PlayAnimation(std::string clipName, float timeToTransition, int layer, float delay);
    void PlayAnimation(std::string clipName, std::function<void()> callback, float timeToTransition, int layer);
    void SetFloat(std::string parameterName, float value);
    void SetLayerWeight(int layer, float weight);

    platform::anim::AnimationController* animator() const { return _anim.get(); }
    const std::string& lastClipName() const { return _lastClipName; }

private:
    platform::Routine callBackAfter(float seconds, std::function<void()> callback);
    void playNamed(std::string clipName, float timeToTransition, int layer) {
        PlayAnimation(std::move(clipName), timeToTransition, layer, 0);
    }

    platform::Ref<platform::anim::AnimationController> _anim;
    std::string _lastClipName;
};

}  // namespace Vantorel
