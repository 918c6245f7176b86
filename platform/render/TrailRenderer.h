#pragma once
// A ribbon behind a moving object: points dropped as it moves, each living `time` seconds, the
// width and colour going from start (newest) to end (oldest). A negative time clears the trail
// and keeps it empty, so an object can jump without leaving a streak.
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform::render {

class TrailRenderer final : public Component {
  public:
    PLATFORM_TYPE()

    struct Point {
        Vec3 position;
        double born;  // scaled game time
    };

    float time() const { return time_; }
    void setTime(float seconds) { time_ = seconds; }
    void setWidth(float start, float end) {
        startWidth_ = start;
        endWidth_ = end;
    }
    void setColor(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }
    bool emitting() const { return emitting_; }
    void setEmitting(bool on) { emitting_ = on; }
    Material* material() const { return material_; }
    void setMaterial(Material* m) { material_ = m; }
    void clear() { points_.clear(); }

    const std::vector<Point>& points() const { return points_; }
    // 0 for a point just dropped, 1 for one at the end of its time.
    float ageFraction(const Point& p, double now) const;
    float widthAt(float ageFraction) const { return lerp(startWidth_, endWidth_, ageFraction); }
    Color colorAt(float ageFraction) const {
        return Color::lerp(startColor_, endColor_, ageFraction);
    }

    void lateUpdate() override;

  private:
    float time_ = 5;
    float startWidth_ = 0.2f, endWidth_ = 0;
    Color startColor_{};
    Color endColor_{1, 1, 1, 0};
    float minVertexDistance_ = 0.1f;
    bool emitting_ = true;
    Material* material_ = nullptr;
    std::vector<Point> points_;
};

}  // namespace platform::render
