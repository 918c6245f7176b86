/*
 * Converts component by component with explicit casts, so the same code compiles whether Bullet's
 * scalar is float or double.
 */
#pragma once
// Conversions between our maths and Bullet's (whatever its scalar precision).
#include <btBulletDynamicsCommon.h>

#include "platform/core/Math.h"

namespace platform::physics {

inline btVector3 toBt(Vec3 v) {
    return {btScalar(v.x), btScalar(v.y), btScalar(v.z)};
}
inline Vec3 fromBt(const btVector3& v) {
    return {float(v.x()), float(v.y()), float(v.z())};
}
inline btQuaternion toBt(Quat q) {
    return {btScalar(q.x), btScalar(q.y), btScalar(q.z), btScalar(q.w)};
}
inline Quat fromBt(const btQuaternion& q) {
    // Our constructor takes w first, whereas Bullet's takes it last; mixing the orders would
    // compile and give wrong rotations.
    return Quat(float(q.w()), float(q.x()), float(q.y()), float(q.z()));
}
inline btTransform pose(Vec3 position, Quat rotation) {
    return btTransform(toBt(rotation), toBt(position));
}

}  // namespace platform::physics
