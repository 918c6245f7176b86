#pragma once
// Small stand-ins for the interface and render types the shortcuts drive, with the accessor names
// the shortcuts expect, and a clock that steps a tween manager.
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Reflection.h"
#include "platform/tween/TweenManager.h"

namespace tween_test {

using platform::Color;
using platform::Quat;
using platform::Vec2;
using platform::Vec3;

// Everything a shortcut may touch: transform-like, rectangle, colour, group alpha, slider, fill,
// camera.
class FakeTarget : public platform::Object {
  public:
    const platform::TypeInfo& typeInfo() const override {
        static const platform::TypeInfo info("FakeTarget", nullptr, nullptr, {}, {});
        return info;
    }
    std::string displayName() const override { return "fake"; }

    Vec3 position() const { return position_; }
    void setPosition(Vec3 p) {
        position_ = p;
        trail.push_back(p);
    }
    Vec3 localPosition() const { return localPosition_; }
    void setLocalPosition(Vec3 p) { localPosition_ = p; }
    Quat rotation() const { return rotation_; }
    void setRotation(Quat q) { rotation_ = q; }
    Quat localRotation() const { return localRotation_; }
    void setLocalRotation(Quat q) { localRotation_ = q; }
    Vec3 localScale() const { return scale_; }
    void setLocalScale(Vec3 s) { scale_ = s; }
    Vec2 anchoredPosition() const { return anchored_; }
    void setAnchoredPosition(Vec2 p) { anchored_ = p; }
    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    // An overload like a material's named colours: the shortcuts must still pick the plain one.
    void setColor(std::string_view, Color) {}
    float value() const { return value_; }
    void setValue(float v) { value_ = v; }
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = f; }
    float fieldOfView() const { return fov_; }
    void setFieldOfView(float f) { fov_ = f; }

    std::vector<Vec3> trail;  // every position written

  private:
    Vec3 position_{0};
    Vec3 localPosition_{0};
    Quat rotation_{1, 0, 0, 0};
    Quat localRotation_{1, 0, 0, 0};
    Vec3 scale_{1};
    Vec2 anchored_{0};
    Color color_{};
    float value_ = 0;
    float fill_ = 0;
    float fov_ = 60;
};

// A canvas group: alpha of its own, no colour.
class FakeGroup : public platform::Object {
  public:
    const platform::TypeInfo& typeInfo() const override {
        static const platform::TypeInfo info("FakeGroup", nullptr, nullptr, {}, {});
        return info;
    }
    std::string displayName() const override { return "group"; }
    float alpha() const { return alpha_; }
    void setAlpha(float a) { alpha_ = a; }

  private:
    float alpha_ = 0;
};

// Steps a manager by a fixed frame time and keeps the time of the last frame.
struct Clock {
    platform::tween::TweenManager& manager;
    float dt = 0.01f;
    double now = 0;
    void frame(float scaled, float real) {
        manager.update(scaled, real);
        now += scaled;
    }
    void step(int frames = 1) {
        for (int i = 0; i < frames; ++i) frame(dt, dt);
    }
    // Runs until `seconds` have passed (to within a frame).
    void run(double seconds) {
        const double end = now + seconds - dt * 0.5;
        while (now < end) step();
    }
};

}  // namespace tween_test
