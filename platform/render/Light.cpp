/*
 * Registers the light's fields by name for reflection, and picks the main light by searching the
 * current world afresh on each call.
 */
#include "platform/render/Light.h"

#include "platform/core/World.h"

namespace platform::render {

const TypeInfo& Light::type() {
    using L = Light;
    static const TypeInfo info = makeType<L, Component>(
        "Light", {field("color", &L::color_), field("intensity", &L::intensity_),
                  field("shadows", &L::shadows_), field("shadowStrength", &L::shadowStrength_),
                  field("ambientColor", &L::ambient_)});
    return info;
}

Light* Light::main() {
    World* world = World::currentOrNull();
    if (!world) return nullptr;
    Light* best = nullptr;
    static std::vector<Light*> lights;  // kept: asked every frame
    world->findObjectsOfType(lights);
    // The strict comparison keeps the first found of equally bright lights, and a lone light of
    // intensity 0 still wins.
    for (Light* l : lights)
        if (l->isActiveAndEnabled() && (!best || l->intensity() > best->intensity())) best = l;
    return best;
}

}  // namespace platform::render
