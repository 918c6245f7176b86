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
        {platform::method("OnClick", &C::OnClick)});
    return info;
}

void ButtonAnimator::awake() {
    if (!_buttonObject) _buttonObject = &gameObject();
    auto* button = getComponent<platform::ui::Button>();
    if (!button) {
        platform::logf("ButtonAnimator {}: no Button on its object; presses are not animated",
                       gameObject().path());
        return;
    }
    button->onClick.subscribe(*this, &ButtonAnimator::OnClick);
}

void ButtonAnimator::OnClick() {
    platform::GameObject* target = _buttonObject.get();
    if (!target) return;
    platform::Transform& t = target->transform();
    tween::killTweensOf(t);
    if (canBeClicked)
        Squeeze(t);
    else
        Refuse(t);
}

void ButtonAnimator::Squeeze(platform::Transform& t) {
    tween::sequence()
        .append(tween::scaleTo(t, 0.9f, kStep).setEase(tween::Ease::Linear))
        .append(tween::scaleTo(t, 1.0f, kStep).setEase(tween::Ease::Linear))
        .setTarget(t)
        .linkTo(*this)
        .onComplete([this] { platform::ui::invokeAll(_onClickEvents, gameObject()); });
}

void ButtonAnimator::Refuse(platform::Transform& t) {
    t.setLocalEulerAngles({0, 0, -5});
    tween::rotateLocalTo(t, {0, 0, 5}, kStep)
        .setEase(tween::Ease::Linear)
        .setLoops(3, tween::LoopKind::Yoyo)
        .linkTo(*this)
        .onComplete([target = _buttonObject] {
            if (platform::GameObject* o = target.get())
                o->transform().setLocalEulerAngles({0, 0, 0});
        });
}

void ButtonAnimator::onDestroy() {
    if (platform::GameObject* o = _buttonObject.get()) tween::killTweensOf(o->transform());
}

}  // namespace Vantorel
