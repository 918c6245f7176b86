/*
 * Draws the camera's picture through a grey material, then has an overlay camera draw the excluded
 * layers on top. `renderImage()` drives it all: it builds the material through `Init()` when there
 * is none yet, and asks `GetTempCamera()` for an overlay brought up to date with the main camera.
 */
#include "game/common/GrayScalePost.h"

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"

namespace Vantorel {

using platform::render::Camera;

const platform::TypeInfo& GrayScalePost::type() {
    using platform::field;
    using C = GrayScalePost;
    static const platform::TypeInfo info = platform::makeType<C, platform::render::PostEffect>(
        "GrayScalePost",
        {field("_grayShader", &C::_grayShader), field("_excludedLayer", &C::_excludedLayer),
         field("enableGrayRender", &C::enableGrayRender), field("_tempCamera", &C::_tempCamera),
         field("_camera", &C::_camera)},
        {platform::method("Init", &C::Init)});
    return info;
}

GrayScalePost::GrayScalePost() = default;
// Defined here, where Material is a complete type: the header only declares it, and the
// `unique_ptr` needs the full type to delete it.
GrayScalePost::~GrayScalePost() = default;

void GrayScalePost::Init() {
    if (!_grayShader) {
        platform::logf("GrayScalePost {}: _grayShader is not set; the view stays in colour",
                       gameObject().path());
        return;
    }
    _material = std::make_unique<platform::render::Material>(*_grayShader);
}

void GrayScalePost::renderImage(platform::render::PostEffectContext& image) {
    if (!enableGrayRender) return;
    if (!_material) Init();
    // `Init()` leaves the material null when no shader is set.
    if (!_material) return;
    image.blit(*_material);
    // With no layer chosen, the overlay camera is not even created.
    if (_excludedLayer.bits == 0) return;
    if (Camera* overlay = GetTempCamera()) image.renderCamera(*overlay);
}

// The overlay camera lives beside the scene's objects under a name made from the camera's, so
// a second effect on the same camera finds it again.
Camera* GrayScalePost::GetTempCamera() {
    // A camera assigned in `_camera` takes precedence over the one on this object.
    Camera* main = _camera ? _camera.get() : getComponent<Camera>();
    if (!main) return nullptr;
    platform::GameObject* temp = _tempCamera.get();
    if (!temp) {
        const std::string name = "_" + main->gameObject().name() + "_GrayScaleTempCamera";
        temp = world().find(name);
        if (!temp) temp = &world().createObject(name);
        _tempCamera = temp;
    }
    auto* overlay = temp->getComponent<Camera>();
    if (!overlay) overlay = &temp->addComponent<Camera>();
    const platform::Transform& from = main->transform();
    // Copied on each call, as the main camera may have moved since the last picture.
    temp->transform().setPositionAndRotation(from.position(), from.rotation());
    temp->transform().setLocalScale(from.localScale());
    // Must come before the settings below, which replace some of what is copied. The overlay stays
    // disabled because `renderImage()` draws it explicitly, and it clears nothing so that the grey
    // picture remains beneath.
    overlay->copyFrom(*main);
    overlay->setEnabled(false);
    overlay->setDepthTexture(false);
    overlay->setClearFlags(platform::render::ClearFlags::Nothing);
    overlay->setCullingMask(_excludedLayer);
    return overlay;
}

}  // namespace Vantorel
