/*
 * Plays the lightning flicker as a routine that swaps whole material lists on the renderers.
 * ShockRoutine first records each renderer's own materials and builds a see-through list of the
 * same length, then alternates the two through GiveMaterials while the skeleton is shown. It ends
 * in the recorded look, hides the skeleton and runs the callback.
 */
#include "game/enemies/ShockEffect.h"

#include "game/flow/GameManager.h"
#include "platform/core/Log.h"
#include "platform/render/MeshRenderer.h"

namespace Vantorel {

using platform::render::Material;

const platform::TypeInfo& ShockEffect::type() {
    using platform::field;
    static const platform::TypeInfo info = platform::makeType<ShockEffect, platform::Component>(
        "ShockEffect", {field("_renderers", &ShockEffect::_renderers),
                        field("_skeletonBones", &ShockEffect::_skeletonBones)});
    return info;
}

void ShockEffect::LightingDeadEffect(std::function<void()> callback) {
    startRoutine(ShockRoutine(std::move(callback)));
}

void ShockEffect::ShowSkeleton(bool show) {
    for (auto& bone : _skeletonBones)
        if (platform::GameObject* o = bone.get()) o->setActive(show);
}

// One list per renderer, in the order of `_renderers`; a renderer that went keeps its slot.
void ShockEffect::GiveMaterials(const std::vector<std::vector<Material*>>& looks) {
    // Stops at the shorter of the two lists, so neither is read past its end.
    for (size_t i = 0; i < _renderers.size() && i < looks.size(); ++i)
        if (platform::render::MeshRenderer* r = _renderers[i].get())
            r->setSharedMaterials(looks[i]);
}

platform::Routine ShockEffect::ShockRoutine(std::function<void()> callback) {
    // The materials are read a frame after the call, so a look set in between is the one restored
    // later.
    co_await platform::NextFrame{};
    std::vector<std::vector<Material*>> own, seeThrough;
    GameManager* gm = GameManager::Instance.get();
    Material* glass = gm ? gm->seeThroughMaterial : nullptr;
    if (!glass) platform::log("ShockEffect: the game manager has no seeThroughMaterial");
    for (auto& ref : _renderers) {
        platform::render::MeshRenderer* r = ref.get();
        own.push_back(r ? r->sharedMaterials() : std::vector<Material*>{});
        // Each material slot gets the see-through material, so three slots give three entries.
        // Without that material both looks are the same and only the skeleton shows.
        seeThrough.push_back(glass ? std::vector<Material*>(own.back().size(), glass) : own.back());
    }
    // The skeleton stays on for the whole flicker and is not toggled with the materials.
    ShowSkeleton(true);
    const platform::WaitSeconds step{kStep};
    // Each round is two steps see-through and one step in the own look: 0.3 s, so four rounds take
    // about 1.2 s.
    for (int i = 0; i < kFlickers; ++i) {
        GiveMaterials(seeThrough);
        co_await step;
        co_await step;
        GiveMaterials(own);
        co_await step;
    }
    GiveMaterials(own);
    ShowSkeleton(false);
    if (callback) callback();
}

}  // namespace Vantorel
