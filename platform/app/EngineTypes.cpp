/*
 * Registers Transform itself, then calls the modules' own registration functions; Host::setUp runs
 * this before it creates the World or loads a scene.
 */
#include "platform/app/EngineTypes.h"

#include "platform/anim/AnimTypes.h"
#include "platform/core/World.h"
#include "platform/nav/NavTypes.h"
#include "platform/physics/PhysicsTypes.h"
#include "platform/render/RenderTypes.h"
#include "platform/ui/UiTypes.h"

namespace platform {

void registerEngineTypes() {
    TypeRegistry::add<Transform>();
    render::registerRenderTypes();
    ui::registerUiTypes();
    anim::registerAnimTypes();
    registerPhysicsTypes();
    registerNavTypes();
}

}  // namespace platform
