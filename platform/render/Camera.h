#pragma once
// A perspective camera on its object's transform, looking along its +z. Enabled cameras draw in
// order of `depth` every frame; a disabled one draws only when asked (render()), into the same
// output, which is how overlays are drawn over an image.
#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/core/Reflection.h"
#include "platform/render/Projection.h"

namespace platform::render {

enum class ClearFlags { Color, Depth, Nothing };

class Camera final : public Component {
  public:
    PLATFORM_TYPE()

    // The enabled camera tagged "MainCamera", else the first enabled camera; null when none.
    static Camera* main();

    float fieldOfView() const { return fieldOfView_; }  // vertical, degrees
    void setFieldOfView(float degrees);
    float nearClipPlane() const { return near_; }
    void setNearClipPlane(float v) { near_ = v; }
    float farClipPlane() const { return far_; }
    void setFarClipPlane(float v) { far_ = v; }
    LayerMask cullingMask() const { return cullingMask_; }
    void setCullingMask(LayerMask m) { cullingMask_ = m; }
    ClearFlags clearFlags() const { return clearFlags_; }
    void setClearFlags(ClearFlags f) { clearFlags_ = f; }
    Color backgroundColor() const { return background_; }
    void setBackgroundColor(Color c) { background_ = c; }
    float depth() const { return depth_; }
    void setDepth(float d) { depth_ = d; }
    // Keeps the depth image of this camera for the post effects that read it.
    bool depthTexture() const { return depthTexture_; }
    void setDepthTexture(bool on) { depthTexture_ = on; }

    // Every setting above, taken from another camera.
    void copyFrom(const Camera& other);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;
    ViewProjection viewProjection() const;

    Vec3 worldToScreenPoint(Vec3 world) const;
    // (x, y) pixels from the top-left, z the distance in front of the camera.
    Vec3 screenToWorldPoint(Vec3 screen) const;
    Ray screenPointToRay(Vec2 screen) const;

    // Draws this camera now into the current output without its regular turn: inside a post
    // effect at that point of the frame, otherwise after the regular cameras of the next frame.
    void render();

  private:
    float fieldOfView_ = 60;
    float near_ = 0.3f;
    float far_ = 1000;
    LayerMask cullingMask_ = LayerMask::everything();
    ClearFlags clearFlags_ = ClearFlags::Color;
    Color background_{0.19f, 0.22f, 0.27f, 1};
    float depth_ = 0;
    bool depthTexture_ = false;
};

}  // namespace platform::render

template <>
struct platform::EnumNames<platform::render::ClearFlags> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 3> names{
        {{"Color", 0}, {"Depth", 1}, {"Nothing", 2}}};
};
