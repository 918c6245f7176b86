/*
 * Turns contact callbacks into log lines through one shared helper; only stay reports pass a
 * filter first.
 */
#include "platform/physics/ContactLogger.h"

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collision.h"

namespace platform {

const TypeInfo& ContactLogger::type() {
    static const TypeInfo info = makeType<ContactLogger, Component>(
        "ContactLogger", {field("logStay", &ContactLogger::logStay)});
    return info;
}

namespace {
void write(const Component& self, const char* what, const Collider& other) {
    // Both names are those of the objects, so two colliders on one object look alike in the log.
    logf("{}: {} {}", self.gameObject().name(), what, other.gameObject().name());
}
}  // namespace

void ContactLogger::onTriggerEnter(Collider& other) {
    write(*this, "trigger enter", other);
}
void ContactLogger::onTriggerStay(Collider& other) {
    // Read at each report, so a change of the flag applies from the next one.
    if (logStay) write(*this, "trigger stay", other);
}
void ContactLogger::onTriggerExit(Collider& other) {
    write(*this, "trigger exit", other);
}
void ContactLogger::onCollisionEnter(const Collision& c) {
    // The report must carry the other collider, as it is dereferenced directly.
    write(*this, "collision enter", *c.collider);
}

}  // namespace platform
