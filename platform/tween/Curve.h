#pragma once
// A designer curve: keyframes (time, value, in / out tangents) joined by cubic Hermite segments,
// authored as data. Used as an easing (a tween evaluates it over its last key's time) and readable
// as a component field:
//   "lootSpawnCurve": [{"time": 0, "value": 0, "outTangent": 2}, {"time": 1, "value": 1}]
// or {"keys": [...]}; a key may also be written [time, value, inTangent, outTangent].
#include <vector>

#include "platform/core/Reflection.h"

namespace platform::tween {

struct Keyframe {
    float time = 0;
    float value = 0;
    float inTangent = 0;
    float outTangent = 0;
    friend bool operator==(const Keyframe&, const Keyframe&) = default;
    static const std::vector<FieldInfo>& fields();
};

class Curve {
  public:
    Curve() = default;
    explicit Curve(std::vector<Keyframe> keys);

    // Clamped outside the keys; an empty curve is 0, a single key is constant.
    float evaluate(float time) const;
    float lastTime() const { return keys_.empty() ? 0 : keys_.back().time; }
    bool empty() const { return keys_.empty(); }
    const std::vector<Keyframe>& keys() const { return keys_; }
    // Keys are kept sorted by time (a stable sort, so equal times keep their order).
    void setKeys(std::vector<Keyframe> keys);
    friend bool operator==(const Curve&, const Curve&) = default;

    // A straight line from (0, 0) to (1, 1).
    static Curve linear();

  private:
    std::vector<Keyframe> keys_;
};

// Evaluates a key list directly (tweens keep their own copy of the keys).
float evaluateKeys(const std::vector<Keyframe>& keys, float time);

}  // namespace platform::tween

namespace platform {

template <>
struct FieldTraits<tween::Curve> {
    static constexpr FieldKind kind = FieldKind::Custom;
    static void read(tween::Curve& v, const Json& j, LoadContext& ctx);
    static Json write(const tween::Curve& v, SaveContext& ctx);
    static void copy(const tween::Curve& s, tween::Curve& d, const CloneContext&) { d = s; }
};

}  // namespace platform
