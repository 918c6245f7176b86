/*
 * Adds NavAgent to the type registry under its own type info.
 */
#include "platform/nav/NavTypes.h"

#include "platform/nav/NavAgent.h"

namespace platform {

void registerNavTypes() {
    TypeRegistry::add<NavAgent>();
}

}  // namespace platform
