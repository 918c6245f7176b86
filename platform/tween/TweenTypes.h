#pragma once
// Small shared types of the tweening library.
#include <cstdint>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/tween/SmallFunction.h"

namespace platform::tween {

enum class LoopKind : uint8_t {
    Restart,      // every loop replays forward from the start value
    Yoyo,         // odd loops play the same curve backwards: one leg per loop
    Incremental,  // every loop starts where the last one ended
};

// How an Euler-angle tween turns (see rotateTo).
enum class RotateMode : uint8_t {
    Fast,       // the shortest way: never beyond 180 degrees per axis
    FullAngle,  // by the whole difference, beyond 360 degrees if asked
};

// Names one tween or sequence of one manager; stays harmless once the tween is gone.
struct TweenId {
    uint32_t manager = 0;
    uint32_t index = 0;
    uint32_t generation = 0;  // 0 never names a tween
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const TweenId&, const TweenId&) = default;
};

using Callback = SmallFunction<void()>;

namespace detail {
// The callbacks a tween can carry.
enum class Hook : uint8_t { Start, Update, Loop, Complete, Kill, Count };
}  // namespace detail
// Values travel as four floats (a float in x, Vec2 in xy, Vec3 in xyz, a colour in xyzw) so one
// stepping path serves every shortcut. The target is null for tweens without one.
using Getter = SmallFunction<Vec4(Object*)>;
using Setter = SmallFunction<void(Object*, const Vec4&)>;

}  // namespace platform::tween
