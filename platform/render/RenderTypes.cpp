/*
 * Adds the rendering assets and components to the TypeRegistry, one call per type; a new type that
 * should load by name needs its own line here and its header above.
 */
#include "platform/render/RenderTypes.h"

#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/QualitySettings.h"
#include "platform/render/TrailRenderer.h"

namespace platform::render {

void registerRenderTypes() {
    TypeRegistry::add<Mesh>();
    TypeRegistry::add<Material>();
    TypeRegistry::add<Shader>();
    // QualityLevel has no entry of its own, being described through QualityLevel::fields() as part
    // of the table.
    TypeRegistry::add<QualityTable>();
    TypeRegistry::add<Camera>();
    TypeRegistry::add<Light>();
    TypeRegistry::add<MeshRenderer>();
    TypeRegistry::add<ParticleSystem>();
    TypeRegistry::add<TrailRenderer>();
}

}  // namespace platform::render
