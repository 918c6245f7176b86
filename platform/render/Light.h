#pragma once
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"

namespace platform::render {

enum class ShadowMode { None, Hard, Soft };

// The directional light that shades lit materials; its forward axis is the light's direction.
class Light final : public Component {
  public:
    PLATFORM_TYPE()

    Color color() const { return color_; }
    void setColor(Color c) { color_ = c; }
    float intensity() const { return intensity_; }
    void setIntensity(float v) { intensity_ = v; }
    ShadowMode shadows() const { return shadows_; }
    void setShadows(ShadowMode m) { shadows_ = m; }
    float shadowStrength() const { return shadowStrength_; }
    void setShadowStrength(float v) { shadowStrength_ = v; }
    // The light that reaches everything from everywhere.
    Color ambientColor() const { return ambient_; }
    void setAmbientColor(Color c) { ambient_ = c; }

    // The brightest enabled light; null when none.
    static Light* main();

  private:
    Color color_{1, 0.96f, 0.9f, 1};
    float intensity_ = 1;
    ShadowMode shadows_ = ShadowMode::Soft;
    float shadowStrength_ = 0.6f;
    Color ambient_{0.42f, 0.45f, 0.5f, 1};
};

}  // namespace platform::render

template <>
struct platform::EnumNames<platform::render::ShadowMode> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"None", 0}, {"Hard", 1}, {"Soft", 2}}};
};
