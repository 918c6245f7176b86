/*
 * Keeps the list of points behind a moving object, oldest first. lateUpdate drops expired points
 * and appends the current position, while ageFraction gives the position in a point's life that
 * widthAt and colorAt take.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/Transform.h"
#include "platform/core/World.h"

namespace platform::render {

const TypeInfo& TrailRenderer::type() {
    using T = TrailRenderer;
    static const TypeInfo info = makeType<T, Component>(
        "TrailRenderer",
        {field("time", &T::time_), field("startWidth", &T::startWidth_),
         field("endWidth", &T::endWidth_), field("startColor", &T::startColor_),
         field("endColor", &T::endColor_), field("minVertexDistance", &T::minVertexDistance_),
         field("emitting", &T::emitting_), field("material", &T::material_)},
        {method("Clear", &T::clear)});
    return info;
}

float TrailRenderer::ageFraction(const Point& p, double now) const {
    // Avoids dividing by a zero time. With time 5, a point born at 10 is at 0.4 when now is 12.
    return time_ <= 0 ? 1.0f : clamp01(float((now - p.born) / time_));
}

// After every frame callback, so the newest point is where the object ended the frame.
void TrailRenderer::lateUpdate() {
    if (time_ < 0) {
        points_.clear();
        return;
    }
    const double now = world().time().time;
    // Runs before the emitting check, so a trail that has stopped emitting still fades out.
    std::erase_if(points_, [&](const Point& p) { return now - p.born > time_; });
    if (!emitting_) return;
    const Vec3 here = transform().position();
    // An object at rest adds nothing until its last point has expired.
    if (points_.empty() || glm::distance(points_.back().position, here) >= minVertexDistance_)
        points_.push_back({here, now});
}

}  // namespace platform::render
