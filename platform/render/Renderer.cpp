/*
 * Drives one frame from the world to the backend. render() refreshes the Screen, lets the
 * FrameBuilder fill frame_ camera by camera with post effects in between, attaches the interface
 * lists and passes the result to execute(). The building_ flag decides whether renderCamera and
 * addBlit act on the frame at once.
 */
#include "platform/render/Renderer.h"

#include <algorithm>

#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/FrameBuilder.h"
#include "platform/render/PostEffect.h"
#include "platform/render/Screen.h"

namespace platform::render {

Renderer::Renderer() : builder_(std::make_unique<FrameBuilder>()) {}
// Defined here because unique_ptr needs the complete FrameBuilder to destroy it.
Renderer::~Renderer() = default;

void Renderer::beginFrame(World& world) {
    Screen& screen = Screen::of(world);
    const IVec2 size = outputSize();
    screen.width = size.x;
    screen.height = size.y;
    screen.refreshRate = refreshRate();
}

void Renderer::render(World& world) {
    beginFrame(world);  // the output may have been resized during the frame
    if (!buildsFrames()) {
        onDemand_.clear();  // a camera asked for draws nothing either
        return;
    }
    builder_->begin(world, frame_, outputSize());
    stats_ = {};
    building_ = true;
    for (Camera* camera : builder_->cameras()) drawWithEffects(*camera);
    // Cameras asked for outside a post effect draw after the regular ones.
    std::vector<Ref<Camera>> asked;
    // Swapping empties the queue for the next frame; a Ref whose camera has since been destroyed
    // is skipped below.
    asked.swap(onDemand_);
    for (const Ref<Camera>& camera : asked)
        if (camera) builder_->addCamera(frame_, *camera, stats_);
    building_ = false;
    frame_.ui = uiSource_ ? uiSource_() : nullptr;
    frame_.overlay = overlaySource_ ? overlaySource_() : nullptr;
    // Reads frame_.ui, so it must follow the interface source.
    countStats();
    execute(frame_);
}

void Renderer::drawWithEffects(Camera& camera) {
    builder_->addCamera(frame_, camera, stats_);
    camera.gameObject().getComponents(effects_);
    // renderCamera called from an effect goes straight to the builder and not back through here,
    // so effects_ is not refilled during this loop.
    for (PostEffect* effect : effects_) {
        if (!effect->isActiveAndEnabled()) continue;
        PostEffectContext context(*this, camera);
        camera.world().guarded(*effect, "renderImage", [&] { effect->renderImage(context); });
    }
}

// Inside a post effect the camera is added at that point of the pass order; otherwise it waits for
// the next render().
void Renderer::renderCamera(Camera& camera) {
    if (building_)
        builder_->addCamera(frame_, camera, stats_);
    else
        onDemand_.emplace_back(camera);
}

void Renderer::addBlit(const Material& material) {
    // Outside frame building there is no image to copy, so the request is ignored.
    if (building_) builder_->addBlit(frame_, material);
}

void Renderer::countStats() {
    stats_.batches = int(frame_.batches.size());
    stats_.instances = int(frame_.instances.size());
    stats_.particles = int(frame_.particles.size());
    stats_.uiTriangles = frame_.ui ? int(frame_.ui->indices.size() / 3) : 0;
}

}  // namespace platform::render
