/*
 * Finds a world's Screen among its services, adding one with default values when there is none
 * yet.
 */
#include "platform/render/Screen.h"

#include <memory>

#include "platform/core/World.h"

namespace platform::render {

Screen& Screen::of(World& world) {
    if (Screen* s = world.service<Screen>()) return *s;
    return world.addService(std::make_shared<Screen>());
}

Screen& Screen::current() {
    return of(World::current());
}

}  // namespace platform::render
