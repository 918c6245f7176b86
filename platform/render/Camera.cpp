/*
 * Turns a camera's transform and lens settings into view and projection matrices, and converts
 * points between the world and the screen with them. Every conversion goes through
 * viewProjection(), which works from the present transform and the world's Screen and keeps
 * nothing, so a moved camera or a resized output shows in the next call. Drawing is handed to the
 * world's Renderer.
 */
#include "platform/render/Camera.h"

#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screen.h"

namespace platform::render {

const TypeInfo& Camera::type() {
    using C = Camera;
    // Built on the first call and kept from then on. The field of view is bound through its
    // setter, so a value set by name is clamped as well; the other entries write their fields
    // directly.
    static const TypeInfo info = makeType<C, Component>(
        "Camera",
        {property("fieldOfView", &C::fieldOfView, &C::setFieldOfView),
         field("nearClipPlane", &C::near_), field("farClipPlane", &C::far_),
         field("cullingMask", &C::cullingMask_), field("clearFlags", &C::clearFlags_),
         field("backgroundColor", &C::background_), field("depth", &C::depth_),
         field("depthTexture", &C::depthTexture_)},
        {method("Render", &C::render), method("WorldToScreenPoint", &C::worldToScreenPoint)});
    return info;
}

Camera* Camera::main() {
    World* world = World::currentOrNull();
    if (!world) return nullptr;
    Camera* first = nullptr;
    // One list serves all callers, so two threads must not call this at once.
    static std::vector<Camera*> cameras;  // kept: asked several times a frame
    world->findObjectsOfType(cameras);
    for (Camera* c : cameras) {
        if (!c->isActiveAndEnabled()) continue;
        if (c->compareTag("MainCamera")) return c;
        // The first enabled camera is only remembered, as a tagged one may still follow.
        if (!first) first = c;
    }
    return first;
}

void Camera::setFieldOfView(float degrees) {
    // At 0 degrees the tangent of the half angle is zero and at 180 it has no finite value, so
    // neither gives a usable projection. A request for 200 is logged and stored as 179.
    const float clamped = std::clamp(degrees, 1.0f, 179.0f);
    if (clamped != degrees)
        logf("{}: Camera field of view {} is not in 1..179, using {}", displayName(), degrees,
             clamped);
    fieldOfView_ = clamped;
}

void Camera::copyFrom(const Camera& other) {
    // A new setting must be added here by hand. The field of view needs no second clamp, having
    // passed the other camera's setter or kept its default.
    fieldOfView_ = other.fieldOfView_;
    near_ = other.near_;
    far_ = other.far_;
    cullingMask_ = other.cullingMask_;
    clearFlags_ = other.clearFlags_;
    background_ = other.background_;
    depth_ = other.depth_;
    depthTexture_ = other.depthTexture_;
}

int Camera::pixelWidth() const {
    return Screen::of(world()).width;
}
int Camera::pixelHeight() const {
    return Screen::of(world()).height;
}
float Camera::aspect() const {
    // An output of zero height, such as a minimised window may have, divides by 1 instead of 0.
    return float(pixelWidth()) / float(std::max(1, pixelHeight()));
}

ViewProjection Camera::viewProjection() const {
    const Transform& t = transform();
    return {viewMatrix(t.position(), t.rotation()),
            perspective(fieldOfView_, aspect(), near_, far_), Vec2(pixelWidth(), pixelHeight())};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const {
    return worldToScreen(viewProjection(), world);
}
Vec3 Camera::screenToWorldPoint(Vec3 screen) const {
    return screenToWorld(viewProjection(), screen);
}
Ray Camera::screenPointToRay(Vec2 screen) const {
    return screenRay(viewProjection(), screen);
}

void Camera::render() {
    if (auto* renderer = world().service<Renderer>()) renderer->renderCamera(*this);
}

}  // namespace platform::render
