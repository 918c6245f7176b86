/*
 * Answers a button's presses with a tween on a target object, which may be another object than the
 * button's own. On awake it subscribes to the button's click and refusal events; a click leads to
 * a squeeze or a shake depending on canBeClicked, a refusal to a shake. The configured actions
 * hang on the squeeze's completion, so they run after the animation and not at the press.
 */
#include "game/common/ButtonAnimator.h"

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/Button.h"

namespace Vantorel {

namespace tween = platform::tween;

const platform::TypeInfo& ButtonAnimator::type() {
    using platform::field;
    using C = ButtonAnimator;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "ButtonAnimator",
        {field("canBeClicked", &C::canBeClicked), field("_buttonObject", &C::_buttonObject),
         field("_onClickEvents", &C::_onClickEvents)},
        {platform::method("OnClick", &C::OnClick), platform::method("OnRefused", &C::OnRefused)});
    return info;
}

void ButtonAnimator::awake() {
    // Must come before the early return below: OnClick and OnRefused can also be called by name
    // through the type's method table, and they need a target.
    if (!_buttonObject) _buttonObject = &gameObject();
    auto* button = getComponent<platform::ui::Button>();
    if (!button) {
        platform::logf("ButtonAnimator {}: no Button on its object; presses are not animated",
                       gameObject().path());
        return;
    }
    button->onClick.subscribe(*this, &ButtonAnimator::OnClick);
    button->onRefused.subscribe(*this, &ButtonAnimator::OnRefused);
}

void ButtonAnimator::OnClick() {
    platform::GameObject* target = _buttonObject.get();
    if (!target) return;
    platform::Transform& t = target->transform();
    // Clears the target's running tweens first, so quick presses do not leave two animations
    // driving one transform.
    tween::killTweensOf(t);
    if (canBeClicked)
        Squeeze(t);
    else
        Shake(t).linkTo(*this);
}

void ButtonAnimator::OnRefused() {
    platform::GameObject* target = _buttonObject.get();
    if (!target) return;
    tween::killTweensOf(target->transform());
    Shake(target->transform()).linkTo(*this);
}

// The end scales are absolute, so a squeeze begun at any scale still finishes at 1.
void ButtonAnimator::Squeeze(platform::Transform& t) {
    tween::sequence()
        .append(tween::scaleTo(t, 0.9f, kStep).setEase(tween::Ease::Linear))
        .append(tween::scaleTo(t, 1.0f, kStep).setEase(tween::Ease::Linear))
        .setTarget(t)
        .linkTo(*this)
        .onComplete([this] { platform::ui::invokeAll(_onClickEvents, gameObject()); });
}

tween::Tween ButtonAnimator::Shake(platform::Transform& t) {
    // Three yoyo legs run -5 to 5, back to -5, then to 5 again, 0.15 s in all. That leaves the
    // target tilted at 5, so the completion callback sets it upright. Callers link the tween and
    // clear older ones themselves.
    t.setLocalEulerAngles({0, 0, -kShakeAngle});
    return tween::rotateLocalTo(t, {0, 0, kShakeAngle}, kStep)
        .setEase(tween::Ease::Linear)
        .setLoops(3, tween::LoopKind::Yoyo)
        .onComplete([target = platform::Ref<platform::GameObject>(&t.gameObject())] {
            if (platform::GameObject* o = target.get())
                o->transform().setLocalEulerAngles({0, 0, 0});
        });
}

// The squeeze's callback captures `this`, and its tween sits on a target that can outlive this
// component.
void ButtonAnimator::onDestroy() {
    if (platform::GameObject* o = _buttonObject.get()) tween::killTweensOf(o->transform());
}

}  // namespace Vantorel
