/*
 * Moves its own transform after a target, keeping the offset measured at start and scaling each
 * axis by a ratio. The three update callbacks all lead to FollowTarget, and _loopType lets just
 * one of them through, so the camera moves once per chosen step. The goal is then either taken at
 * once or approached smoothly, in local or world coordinates.
 */
#include "game/player/CameraFollow.h"

#include <algorithm>

#include "platform/core/World.h"

namespace Vantorel {

using platform::Vec3;

const platform::TypeInfo& CameraFollow::type() {
    using platform::field;
    using platform::method;
    static const platform::TypeInfo info = platform::makeType<CameraFollow, platform::Component>(
        "CameraFollow",
        {field("follow", &CameraFollow::follow), field("localMode", &CameraFollow::localMode),
         field("followTarget", &CameraFollow::followTarget), field("_xFollowRatio", &CameraFollow::_xFollowRatio),
         field("_yFollowRatio", &CameraFollow::_yFollowRatio), field("_zFollowRatio", &CameraFollow::_zFollowRatio),
         field("_useLerp", &CameraFollow::_useLerp), field("_lerpSpeed", &CameraFollow::_lerpSpeed),
         field("_loopType", &CameraFollow::_loopType), field("_offset", &CameraFollow::_offset)},
        {method("CalculateOffset", &CameraFollow::CalculateOffset),
         method("SetFollowRatios", &CameraFollow::SetFollowRatios), method("FollowTarget", &CameraFollow::FollowTarget)});
    return info;
}

// With a target set, this overwrites whatever _offset was loaded; without one, the loaded value
// stays.
void CameraFollow::start() { CalculateOffset(); }

void CameraFollow::update() {
    if (_loopType == LoopType::PerFrame) FollowTarget();
}
void CameraFollow::lateUpdate() {
    if (_loopType == LoopType::AfterFrame) FollowTarget();
}
void CameraFollow::fixedUpdate() {
    if (_loopType == LoopType::PerPhysicsStep) FollowTarget();
}

void CameraFollow::CalculateOffset() {
    // Call this again after moving the camera or changing followTarget, or the old distance is
    // kept.
    if (followTarget) _offset = transform().position() - followTarget->transform().position();
}

void CameraFollow::SetFollowRatios(Vec3 followRatio) {
    _xFollowRatio = followRatio.x;
    _yFollowRatio = followRatio.y;
    _zFollowRatio = followRatio.z;
}

// A ratio of 0 pins that coordinate of the goal to 0, not to where the camera is.
void CameraFollow::FollowTarget() {
    if (!follow || !followTarget) return;
    platform::Transform& self = transform();
    const platform::Transform& target = followTarget->transform();
    const Vec3 p = localMode ? target.localPosition() : target.position();
    // The ratio scales target plus offset, not the target's movement alone: a target x of 10, an
    // offset of -2 and a ratio of 0.5 give a goal x of 4. A ratio of 1 keeps the full offset.
    const Vec3 goal = {(p.x + _offset.x) * _xFollowRatio, (p.y + _offset.y) * _yFollowRatio,
                       (p.z + _offset.z) * _zFollowRatio};
    if (!_useLerp) {
        if (localMode) self.setLocalPosition(goal);
        else self.setPosition(goal);
        return;
    }
    // The share of the remaining distance covered in this step. A delta of 0.02 and a speed of 5
    // give 0.1; a long frame of 0.5 gives 2.5, which the clamp cuts to 1 so the camera lands on
    // the goal instead of passing it.
    const float t = std::clamp(world().time().deltaTime() * _lerpSpeed, 0.0f, 1.0f);
    // Local mode with smoothing: glide the local position toward the local goal.
    if (localMode) {
        const Vec3 c = self.localPosition();
        self.setLocalPosition(c + (goal - c) * t);
        return;
    }
    const Vec3 c = self.position();
    self.setPosition(c + (goal - c) * t);
}

}  // namespace Vantorel
