/*
 * Adds up a texture offset each frame and writes it to the material that `TargetMaterial()` finds
 * on the object.
 */
#include "game/common/ScrollingUVs.h"

#include "platform/core/World.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/ui/Image.h"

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
    // Decided once: an object with no material at this point does not scroll later, even if it
    // gains one.
    _hasTarget = TargetMaterial() != nullptr;
}

// The interface image's material first, else the mesh renderer's own instance, so copies of
// one material scroll on their own.
platform::render::Material* ScrollingUVs::TargetMaterial() {
    // An image decides the matter even when its material is null; the mesh renderer is then not
    // tried.
    if (auto* image = getComponent<platform::ui::Image>()) return image->material();
    if (auto* renderer = getComponent<platform::render::MeshRenderer>())
        return renderer->material();
    return nullptr;
}

void ScrollingUVs::lateUpdate() {
    if (!_hasTarget) return;
    _uvOffset += _uvAnimationRate * world().time().frameDeltaTime;
    // Looked up each frame, so a material swapped in later continues from the current offset. At a
    // rate of 1, half a second adds 0.5.
    platform::render::Material* material = TargetMaterial();
    if (!material) return;
    material->setTextureOffset(_textureName, _uvOffset);
    if (auto* image = getComponent<platform::ui::Image>()) image->materialChanged();
}

}  // namespace Vantorel
