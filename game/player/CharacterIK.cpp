/*
 * Moves the hands onto their target objects during the animator's IK pass. Each pass picks a goal
 * of 1 or 0 from ikActive, eases one shared animator parameter toward it, then reads the eased
 * value back as the weight for both hands, so they blend together. The animator keeps the blend
 * between passes.
 */
#include "game/player/CharacterIK.h"

#include "platform/core/World.h"

namespace Vantorel {

using platform::anim::IkGoal;

const platform::TypeInfo& CharacterIK::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<CharacterIK, platform::Component>(
        "CharacterIK",
        {field("ikActive", &CharacterIK::ikActive), field("leftHandTarget", &CharacterIK::leftHandTarget),
         field("rightHandTarget", &CharacterIK::rightHandTarget), field("_animator", &CharacterIK::_animator),
         field("_targetValue", &CharacterIK::_targetValue), field("_speed", &CharacterIK::_speed)});
    return info;
}

void CharacterIK::onAnimatorIK(int /*layer*/) {
    platform::anim::AnimationController* anim = _animator.get();
    if (!gameObject().activeInHierarchy() || !anim) return;
    _targetValue = ikActive ? 1.0f : 0.0f;
    // Scaling the time step sets the pace: with a 0.02 s frame the damping advances 0.004 s while
    // easing in and 0.01 s while easing out.
    _speed = ikActive ? 0.2f : 0.5f;
    anim->setFloat(KEY_IK_WEIGHT_HANDS, _targetValue, 0.1f, world().time().deltaTime() * _speed);
    const float w = anim->getFloat(KEY_IK_WEIGHT_HANDS);
    placeHand(IkGoal::LeftHand, leftHandTarget.get(), w);
    placeHand(IkGoal::RightHand, rightHandTarget.get(), w);
}

// An absent target leaves that hand to the animation alone.
void CharacterIK::placeHand(IkGoal goal, const platform::GameObject* target, float weight) {
    if (!target) return;
    platform::anim::AnimationController& anim = *_animator;
    anim.setIkPositionWeight(goal, weight);
    anim.setIkRotationWeight(goal, weight);
    anim.setIkPosition(goal, target->transform().position());
    anim.setIkRotation(goal, target->transform().rotation());
}

}  // namespace Vantorel
