/*
 * Moves the object along a closed curve computed from the level time alone, so no error builds up
 * from frame to frame. `start()` records the centre that `PositionAt()` works from.
 */
#include "game/common/InfinityPattern.h"

#include <cmath>

#include "platform/core/World.h"
#include "platform/render/TrailRenderer.h"

namespace Vantorel {

const platform::TypeInfo& InfinityPattern::type() {
    using platform::field;
    using C = InfinityPattern;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "InfinityPattern", {field("_speed", &C::_speed), field("_xScale", &C::_xScale),
                            field("_yScale", &C::_yScale), field("_trail", &C::_trail)});
    return info;
}

// x swings at half the rate of y, which crosses the curve into an eight. A full round takes 4 pi /
// `_speed` seconds, about 2.5 at a speed of 5.
platform::Vec3 InfinityPattern::PositionAt(float t) const {
    const platform::Vec3 p0 = _startPosition;
    return {p0.x + _xScale * std::sin(t * 0.5f * _speed), p0.y - _yScale * std::sin(t * _speed),
            p0.z};
}

void InfinityPattern::start() {
    _startPosition = transform().localPosition();
}

void InfinityPattern::update() {
    transform().setLocalPosition(PositionAt(float(world().time().timeSinceLevelLoad())));
}

void InfinityPattern::onEnable() {
    // `ClearTrail()` uses the trail unchecked before its wait, so it may start only with one set.
    if (_trail) startRoutine(ClearTrail());
}

platform::Routine InfinityPattern::ClearTrail() {
    platform::render::TrailRenderer* trail = _trail.get();
    const float lifetime = trail->time();
    trail->setTime(-1);
    co_await platform::WaitRealtime{0.1f};
    // Fetched again, as the trail may be gone after the wait.
    if (platform::render::TrailRenderer* t = _trail.get()) t->setTime(lifetime);
}

}  // namespace Vantorel
