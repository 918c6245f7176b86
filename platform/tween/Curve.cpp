/*
 * Evaluates keyframe lists as cubic Hermite splines and converts them to and from JSON. Loading
 * fills a temporary list key by key, reporting problems through the context, then hands it to
 * setKeys, which establishes the time order that evaluateKeys needs for its binary search.
 * evaluateKeys does not sort, so a caller with its own list must keep it ordered.
 */
#include "platform/tween/Curve.h"

#include <algorithm>
#include <cmath>

namespace platform::tween {

const std::vector<FieldInfo>& Keyframe::fields() {
    static const std::vector<FieldInfo> f = {
        field("time", &Keyframe::time), field("value", &Keyframe::value),
        field("inTangent", &Keyframe::inTangent), field("outTangent", &Keyframe::outTangent)};
    return f;
}

Curve::Curve(std::vector<Keyframe> keys) {
    setKeys(std::move(keys));
}

void Curve::setKeys(std::vector<Keyframe> keys) {
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
    keys_ = std::move(keys);
}

float Curve::evaluate(float time) const {
    return evaluateKeys(keys_, time);
}

Curve Curve::linear() {
    return Curve({{0, 0, 1, 1}, {1, 1, 1, 1}});
}

float evaluateKeys(const std::vector<Keyframe>& keys, float t) {
    if (keys.empty()) return 0;
    if (t <= keys.front().time) return keys.front().value;
    if (t >= keys.back().time) return keys.back().value;
    // Finds the first key later than t, so with t strictly between the end times both neighbours
    // exist. Among keys sharing a time the last becomes a: at t = 1 with times 0, 1, 1, 2 the
    // result is the second value at 1.
    const auto next = std::upper_bound(keys.begin(), keys.end(), t,
                                       [](float v, const Keyframe& k) { return v < k.time; });
    const Keyframe& a = *(next - 1);
    const Keyframe& b = *next;
    const float span = b.time - a.time;
    // An infinite tangent is a step: hold the left value until the next key.
    if (span <= 0 || std::isinf(a.outTangent) || std::isinf(b.inTangent)) return a.value;
    // Tangents are slopes per unit of time, so the sum scales them by span. For linear() at 0.25
    // the terms 0.140625 + 0.15625 - 0.046875 give 0.25.
    const float s = (t - a.time) / span;
    const float s2 = s * s, s3 = s2 * s;
    const float h00 = 2 * s3 - 3 * s2 + 1;
    const float h10 = s3 - 2 * s2 + s;
    const float h01 = -2 * s3 + 3 * s2;
    const float h11 = s3 - s2;
    return h00 * a.value + h10 * span * a.outTangent + h01 * b.value + h11 * span * b.inTangent;
}

}  // namespace platform::tween

namespace platform {
namespace {

void readKey(tween::Keyframe& k, const Json& j, LoadContext& ctx) {
    if (!j.is_array()) {
        FieldTraits<tween::Keyframe>::read(k, j, ctx);
        return;
    }
    // Tangents left out stay 0, so [1, 5] is flat at its key.
    float f[4] = {0, 0, 0, 0};
    const int n = int(j.size());
    // A rejected key keeps its defaults and stays in the list as a key at time 0.
    if (n < 2 || n > 4) {
        ctx.problem("a curve key needs [time, value] or [time, value, inTangent, outTangent]");
        return;
    }
    if (!detail::readFloats(j, f, n, ctx)) return;
    k = {f[0], f[1], f[2], f[3]};
}

}  // namespace

void FieldTraits<tween::Curve>::read(tween::Curve& v, const Json& j, LoadContext& ctx) {
    const Json* list = &j;
    if (j.is_object() && j.contains("keys")) list = &j["keys"];
    if (!list->is_array()) {
        detail::expectKind(ctx, "a curve (a list of keys)");
        return;
    }
    std::vector<tween::Keyframe> keys(list->size());
    for (size_t i = 0; i < keys.size(); ++i) {
        ctx.push(std::to_string(i));
        readKey(keys[i], (*list)[i], ctx);
        if (i > 0 && keys[i].time < keys[i - 1].time)
            ctx.problem("curve keys out of time order; sorted");
        ctx.pop();
    }
    v.setKeys(std::move(keys));
}

Json FieldTraits<tween::Curve>::write(const tween::Curve& v, SaveContext& ctx) {
    return FieldTraits<std::vector<tween::Keyframe>>::write(v.keys(), ctx);
}

}  // namespace platform
