#include "game/common/ScrollingUVs.h"

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"

namespace Vantorel {

const platform::TypeInfo& ScrollingUVs::type() {
    using platform::field;
    using C = ScrollingUVs;
    static const platform::TypeInfo info = platform::makeType<C, platform::Component>(
        "ScrollingUVs",
        {field("_uvAnimationRate", &C::_uvAnimationRate), field("_textureName", &C::_textureName),
         field("_uvOffset", &C::_uvOffset)});
    return info;
}

void ScrollingUVs::start() {
    _hasTarget = TargetMaterial() != nullptr;
}

// The mesh renderer's own instance, so copies of one material scroll on their own.
platform::render::Material* ScrollingUVs::TargetMaterial() {
    if (auto* renderer = getComponent<platform::render::MeshRenderer>())
        return renderer->material();
    return nullptr;
}

void ScrollingUVs::lateUpdate() {
    if (!_hasTarget) return;
    _uvOffset += _uvAnimationRate * world().time().frameDeltaTime;
    if (platform::render::Material* material = TargetMaterial())
        material->setTextureOffset(_textureName, _uvOffset);
}

}  // namespace Vantorel
