/*
 * Links a component to its object and world: switching it on or off and running its routines go
 * through the World reached by gameObject_. That pointer is null until GameObject::attach sets it,
 * so world() and the routine calls need an attached component.
 */
#include "platform/core/Component.h"

#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace platform {

const TypeInfo& Component::type() {
    static const TypeInfo info = makeType<Component, void>("Component");
    return info;
}

Component::~Component() = default;

World& Component::world() const {
    return gameObject_->world();
}
std::string Component::displayName() const {
    return gameObject_ ? gameObject_->name() + " (" + typeInfo().name() + ")" : typeInfo().name();
}

bool Component::compareTag(std::string_view tag) const {
    return gameObject_->compareTag(tag);
}

void Component::setEnabled(bool enabled) {
    if (enabled_ == enabled) return;
    enabled_ = enabled;
    if (!gameObject_) return;
    // On a template, an object still being built or an inactive one, only the flag changes and the
    // world is not called.
    if (!gameObject_->isTemplate() && !gameObject_->constructing_ &&
        gameObject_->activeInHierarchy()) {
        if (enabled)
            world().activateComponent(*this);
        else
            world().deactivateComponent(*this);
    }
    gameObject_->noteTreeEdit();
}

RoutineHandle Component::startRoutine(Routine routine) {
    startedRoutines_ = true;
    return world().routines().start(*this, std::move(routine));
}

void Component::stopRoutine(RoutineHandle handle) {
    world().routines().stop(handle);
}
void Component::stopAllRoutines() {
    world().routines().stopAllOf(id());
}

}  // namespace platform
