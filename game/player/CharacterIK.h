#pragma once
// Puts both hands on their targets in the animation's IK pass, with a weight that eases in
// slowly and out faster.
#include "platform/anim/AnimationController.h"
#include "platform/core/Component.h"

namespace Vantorel {

class CharacterIK final : public platform::Component {
public:
    PLATFORM_TYPE()

    inline static const char* KEY_IK_WEIGHT_HANDS = "HandWeight";

    bool ikActive = true;
    platform::Ref<platform::GameObject> leftHandTarget, rightHandTarget;

    void onAnimatorIK(int layer) override;

private:
    void placeHand(platform::anim::IkGoal goal, const platform::GameObject* target, float weight);

    platform::Ref<platform::anim::AnimationController> _animator;
    float _targetValue = 0;
    float _speed = 0.2f;
};

}  // namespace Vantorel
