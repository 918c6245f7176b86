/*
 * Converts between world space, camera space and pixels, and tests spheres against the view
 * volume. worldToScreen and screenToWorld undo each other for a perspective projection, and
 * screenRay builds on the latter. Frustum expects projection times view, with the -1..1 clip depth
 * that perspective produces.
 */
#include "platform/render/Projection.h"

#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

namespace platform::render {

Mat4 perspective(float fieldOfViewDegrees, float aspect, float nearPlane, float farPlane) {
    return glm::perspectiveLH_NO(fieldOfViewDegrees * kDeg2Rad, aspect, nearPlane, farPlane);
}

Mat4 viewMatrix(Vec3 position, Quat rotation) {
    const Mat4 cameraToWorld = glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation);
    return glm::inverse(cameraToWorld);
}

Vec3 worldToScreen(const ViewProjection& vp, Vec3 world) {
    const Vec4 eye = vp.view * Vec4(world, 1);
    const Vec4 clip = vp.projection * eye;
    // Keeps a point in the camera's own plane from dividing by zero; points behind the camera keep
    // their negative w and come out mirrored, with a negative z.
    const float w = std::abs(clip.w) < 1e-20f ? 1e-20f : clip.w;
    const Vec2 ndc(clip.x / w, clip.y / w);
    return {(ndc.x * 0.5f + 0.5f) * vp.pixels.x, (0.5f - ndc.y * 0.5f) * vp.pixels.y, eye.z};
}

// The point on the ray through the pixel whose distance along the view axis is `screen.z`.
Vec3 screenToWorld(const ViewProjection& vp, Vec3 screen) {
    const Vec2 ndc(screen.x / vp.pixels.x * 2 - 1, 1 - screen.y / vp.pixels.y * 2);
    Vec4 eye = glm::inverse(vp.projection) * Vec4(ndc, 1, 1);
    eye /= eye.w;
    // The eye sits at the origin, so scaling slides the point along its ray: from depth 100 to 5
    // the factor is 0.05.
    const Vec3 atDepth = Vec3(eye) * (screen.z / eye.z);
    return Vec3(glm::inverse(vp.view) * Vec4(atDepth, 1));
}

Ray screenRay(const ViewProjection& vp, Vec2 screen) {
    const Vec3 nearPoint = screenToWorld(vp, {screen, 1});
    const Vec3 origin = Vec3(glm::inverse(vp.view) * Vec4(0, 0, 0, 1));
    return {origin, glm::normalize(nearPoint - origin)};
}

Frustum::Frustum(const Mat4& m) {
    const Vec4 row0(m[0][0], m[1][0], m[2][0], m[3][0]);
    const Vec4 row1(m[0][1], m[1][1], m[2][1], m[3][1]);
    const Vec4 row2(m[0][2], m[1][2], m[2][2], m[3][2]);
    const Vec4 row3(m[0][3], m[1][3], m[2][3], m[3][3]);
    // Clip space keeps -w <= x, y, z <= w, so each sum or difference of rows is a plane that is
    // positive inside.
    const Vec4 planes[6] = {row3 + row0, row3 - row0, row3 + row1,
                            row3 - row1, row3 + row2, row3 - row2};
    // Unit normals turn the plane equation into a distance that can be compared with a radius.
    for (int i = 0; i < 6; ++i) planes_[i] = planes[i] / glm::length(Vec3(planes[i]));
}

// Errs towards true: a sphere outside near a corner can still pass all six planes.
bool Frustum::intersectsSphere(Vec3 center, float radius) const {
    for (const Vec4& p : planes_)
        if (glm::dot(Vec3(p), center) + p.w < -radius) return false;
    return true;
}

}  // namespace platform::render
