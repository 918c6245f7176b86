/*
 * Enters the clip, state graph and controller classes in the type registry with one call.
 */
#include "platform/anim/AnimTypes.h"

#include "platform/anim/AnimationController.h"
#include "platform/anim/Clip.h"
#include "platform/anim/StateGraph.h"

namespace platform::anim {

void registerAnimTypes() {
    TypeRegistry::add<Clip>();
    TypeRegistry::add<StateGraph>();
    TypeRegistry::add<AnimationController>();
}

}  // namespace platform::anim
