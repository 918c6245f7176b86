/*
 * Moves an interface coin to its target and then calls back. SetTarget stores the target and
 * callback, activates the object and starts a tween sequence from flyInterfaceObject, a free
 * function that other flyers can use with their own durations. The callback runs once the whole
 * sequence completes.
 */
#include "game/economy/Move2DObjectToUI.h"

#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/tween/Shortcuts.h"
#include "platform/ui/RectTransform.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::Random;
using platform::Vec2;
using platform::Vec3;

const platform::TypeInfo& Move2DObjectToUI::type() {
    using platform::field;
    using M = Move2DObjectToUI;
    static const platform::TypeInfo info = platform::makeType<M, platform::Component>(
        "Move2DObjectToUI",
        {field("_burstSpeedMin", &M::_burstSpeedMin), field("_burstSpeedMax", &M::_burstSpeedMax),
         field("_moveSpeedMin", &M::_moveSpeedMin), field("_moveSpeedMax", &M::_moveSpeedMax),
         field("_target", &M::_target)});
    return info;
}

tween::Sequence flyInterfaceObject(platform::GameObject& object, Vec2 target, bool canBurst,
                                   Vec2 burstDuration, Vec2 moveDuration) {
    // Pooled coins come back with the scale and rotation of their last flight, so both are set
    // anew.
    object.transform().setLocalScale(Vec3(1));
    object.transform().setLocalRotation(platform::euler({0, 0, float(Random::range(0, 360))}));
    auto seq = tween::sequence();
    auto* rect = object.getComponent<platform::ui::RectTransform>();
    if (!rect) {
        platform::logf("{}: a flying interface object needs a RectTransform", object.path());
        // The empty sequence is still a valid return value, so the caller can chain onComplete to
        // it.
        return seq;
    }
    seq.setTarget(object);
    if (canBurst) {
        const Vec2 from = rect->anchoredPosition();
        // Each axis is drawn on its own, so the burst points fill a square of 400 units around the
        // start, not a circle.
        const Vec2 burstTo{from.x + Random::range(-200.0f, 200.0f),
                           from.y + Random::range(-200.0f, 200.0f)};
        seq.append(
            tween::anchorPosTo(*rect, burstTo, Random::range(burstDuration.x, burstDuration.y))
                .setEase(tween::Ease::OutBack));
    }
    // Appended moves run one after another; without a burst this one starts at once from the
    // current position.
    seq.append(tween::anchorPosTo(*rect, target, Random::range(moveDuration.x, moveDuration.y))
                   .setEase(tween::Ease::Linear));
    return seq;
}

void Move2DObjectToUI::SetTarget(Vec3 target, bool canBurst, std::function<void()> callback) {
    _target = target;
    _callback = std::move(callback);
    gameObject().setActive(true);
    burst(canBurst);
}

void Move2DObjectToUI::burst(bool canBurst) {
    flyInterfaceObject(gameObject(), Vec2(_target), canBurst, {_burstSpeedMin, _burstSpeedMax},
                       {_moveSpeedMin, _moveSpeedMax})
        .onComplete([self = platform::Ref<Move2DObjectToUI>(this)] {
            // The component may be destroyed before the sequence ends, and the callback may be
            // empty; both are checked.
            if (self && self->_callback) self->_callback();
        });
}

}  // namespace Vantorel
