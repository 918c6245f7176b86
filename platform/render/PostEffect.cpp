/*
 * Hands each request of an effect straight to the renderer, in the order the effect makes them,
 * and keeps no state.
 */
#include "platform/render/PostEffect.h"

#include "platform/render/Renderer.h"

namespace platform::render {

const TypeInfo& PostEffect::type() {
    static const TypeInfo info = makeType<PostEffect, Component>("PostEffect");
    return info;
}

void PostEffectContext::blit(const Material& material) {
    renderer_.addBlit(material);
}
void PostEffectContext::renderCamera(Camera& camera) {
    renderer_.renderCamera(camera);
}

}  // namespace platform::render
