// The broadphase's leaves with room to move (see RoomyBroadphase).
#include <algorithm>

#include "platform/physics/internal/PhysicsImpl.h"

namespace platform {

namespace {

// A leaf is larger than its box on every side by a tenth of the box's half-width and a few
// centimetres, and reaches where its body will be four steps on (at most four metres ahead).
constexpr btScalar kShareOfSize = btScalar(0.1);
constexpr btScalar kLeastRoom = btScalar(0.05);
constexpr btScalar kStepsAhead = 4;
constexpr btScalar kMostAhead = 4;

bool within(const btVector3& outerMin, const btVector3& outerMax, const btVector3& min,
            const btVector3& max) {
    for (int i = 0; i < 3; ++i)
        if (!(min[i] >= outerMin[i] && max[i] <= outerMax[i])) return false;
    return true;
}

// The velocity of the body the object moves with: its own, or the one it follows.
btVector3 velocityOf(const btCollisionObject& o) {
    switch (o.getUserIndex()) {
        case physics::kBodyObject:
            return static_cast<const physics::BodyProxy*>(o.getUserPointer())
                ->rigid->getLinearVelocity();
        case physics::kColliderObject:
            if (const auto* body =
                    static_cast<const physics::ColliderProxy*>(o.getUserPointer())->body)
                return body->rigid->getLinearVelocity();
            return {0, 0, 0};
        default:
            return {0, 0, 0};
    }
}

}  // namespace

void RoomyBroadphase::setAabb(btBroadphaseProxy* proxy, const btVector3& aabbMin,
                              const btVector3& aabbMax, btDispatcher* dispatcher) {
    // The leaf is rebuilt from the box kept on the proxy, so that box is what must hold it.
    if (within(proxy->m_aabbMin, proxy->m_aabbMax, aabbMin, aabbMax)) return;
    const btVector3 room =
        (aabbMax - aabbMin) * (kShareOfSize / 2) + btVector3(kLeastRoom, kLeastRoom, kLeastRoom);
    btVector3 low = aabbMin - room;
    btVector3 high = aabbMax + room;
    btVector3 ahead = velocityOf(*static_cast<const btCollisionObject*>(proxy->m_clientObject)) *
                      (stepLength * kStepsAhead);
    if (const btScalar length = ahead.length(); length > kMostAhead) ahead *= kMostAhead / length;
    for (int i = 0; i < 3; ++i) (ahead[i] > 0 ? high[i] : low[i]) += ahead[i];
    btDbvtBroadphase::setAabb(proxy, low, high, dispatcher);
}

}  // namespace platform
