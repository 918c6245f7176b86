#include "platform/app/EngineTypes.h"

#include "platform/core/World.h"

namespace platform {

void registerEngineTypes() {
    TypeRegistry::add<Transform>();
}

}  // namespace platform
