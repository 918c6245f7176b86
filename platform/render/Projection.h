#pragma once
// Camera maths in the engine's left-handed frame: the camera looks along its +z. Screen points are
// pixels from the top-left corner with z the distance in front of the camera.
#include "platform/core/Math.h"

namespace platform::render {

struct ViewProjection {
    Mat4 view{1.0f};
    Mat4 projection{1.0f};
    Vec2 pixels{1, 1};  // output size
};

Mat4 perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane);
Mat4 viewMatrix(Vec3 position, Quat rotation);

Vec3 worldToScreen(const ViewProjection& vp, Vec3 world);
Vec3 screenToWorld(const ViewProjection& vp, Vec3 screen);

struct Ray {
    Vec3 origin;
    Vec3 direction;  // unit length
};
Ray screenRay(const ViewProjection& vp, Vec2 screen);

// A bounding sphere against the six frustum planes of a view-projection matrix.
class Frustum {
  public:
    explicit Frustum(const Mat4& viewProjection);
    bool intersectsSphere(Vec3 center, float radius) const;

  private:
    Vec4 planes_[6];
};

}  // namespace platform::render
