#include "game/economy/Move3DObjectToUI.h"

#include <glm/geometric.hpp>

#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/tween/Shortcuts.h"

namespace Vantorel {

namespace tween = platform::tween;
using platform::Vec3;

const platform::TypeInfo& Move3DObjectToUI::type() {
    using platform::field;
    using M = Move3DObjectToUI;
    static const platform::TypeInfo info = platform::makeType<M, platform::Component>(
        "Move3DObjectToUI",
        {field("_speed", &M::_speed), field("_targetDepth", &M::_targetDepth),
         field("_target", &M::_target), field("_targetPosition", &M::_targetPosition),
         field("_cam", &M::_cam), field("_moveTowardsTarget", &M::_moveTowardsTarget)});
    return info;
}

void Move3DObjectToUI::awake() {
    _cam = platform::render::Camera::main();
}

void Move3DObjectToUI::SetTarget(Vec3 target, bool canBurst, std::function<void()> callback) {
    _target = target;
    _callback = std::move(callback);
    _moveTowardsTarget = false;
    gameObject().setActive(true);
    if (canBurst)
        burst();
    else
        _moveTowardsTarget = true;
}

// The burst follows real time, so a coin still leaves its spot while the game is slowed or stopped.
void Move3DObjectToUI::burst() {
    platform::Transform& t = transform();
    const Vec3 from = t.position();
    const float a = platform::Random::range(-2.0f, 2.0f);
    const float b = platform::Random::range(-2.0f, 2.0f);
    const float duration = platform::Random::range(0.5f, 0.75f);
    tween::moveTo(t, from + Vec3(a, b, -1), duration)
        .setEase(tween::Ease::OutBack)
        .setUnscaled()
        .onComplete([self = platform::Ref<Move3DObjectToUI>(this)] {
            if (self) self->_moveTowardsTarget = true;
        });
}

// The interface counts pixels up from the bottom, the camera down from the top. The depth is the
// designer's: under a steep camera a deep point lies below the floor, and the coin with it.
Vec3 Move3DObjectToUI::worldPointUnderTarget() const {
    const platform::render::Camera* cam = _cam.get();
    if (!cam) return _targetPosition;
    return cam->screenToWorldPoint(
        {_target.x, float(cam->pixelHeight()) - _target.y, _targetDepth});
}

// Homing uses scaled time: at time scale 0 the coin waits in the air.
void Move3DObjectToUI::update() {
    if (!_moveTowardsTarget) return;
    _targetPosition = worldPointUnderTarget();
    platform::Transform& t = transform();
    const Vec3 toTarget = _targetPosition - t.position();
    const float distance = glm::length(toTarget);
    const float step = _speed * world().time().deltaTime();
    t.setPosition(step >= distance ? _targetPosition : t.position() + toTarget * (step / distance));
    if (glm::length(_targetPosition - t.position()) >= 0.5f) return;
    _moveTowardsTarget = false;
    if (_callback) _callback();
}

}  // namespace Vantorel
