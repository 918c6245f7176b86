/*
 * Builds Recorder's type record once, on the first type() call.
 */
#include "PhysicsFixture.h"

namespace physics_test {

const TypeInfo& Recorder::type() {
    static const TypeInfo info = makeType<Recorder, Component>("PhysicsTestRecorder");
    return info;
}

}  // namespace physics_test
