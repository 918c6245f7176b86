// The broadphase's leaves with room to move, and its tree of solids for queries (see
// RoomyBroadphase).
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

// Whether a query that ignores triggers can hit the object at all: not a trigger, nor a body
// whose own shape is a placeholder with no collider.
bool solid(const btCollisionObject& o) {
    switch (o.getUserIndex()) {
        case physics::kColliderObject:
            return !static_cast<const physics::ColliderProxy*>(o.getUserPointer())->trigger;
        case physics::kBodyObject: {
            const auto* b = static_cast<const physics::BodyProxy*>(o.getUserPointer());
            return b->objectLayers != 0 && !b->objectIsTrigger();
        }
        default:
            return true;
    }
}

// Hands every leaf a tree walk reaches to a query's callback.
template <class Callback>
struct LeafVisitor final : btDbvt::ICollide {
    explicit LeafVisitor(Callback& c) : callback(c) {}
    using btDbvt::ICollide::Process;
    void Process(const btDbvtNode* n) override {
        callback.process(static_cast<const btBroadphaseProxy*>(n->data));
    }
    Callback& callback;
};

const btDbvtNode& bulletLeaf(const btBroadphaseProxy* proxy) {
    return *static_cast<const btDbvtProxy*>(proxy)->leaf;
}

}  // namespace

btBroadphaseProxy* RoomyBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                             group, mask, dispatcher);
    if (solid(*static_cast<const btCollisionObject*>(userPtr)))
        solidLeaves_[proxy] = solids_.insert(bulletLeaf(proxy).volume, proxy);
    return proxy;
}

void RoomyBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    if (auto it = solidLeaves_.find(proxy); it != solidLeaves_.end()) {
        solids_.remove(it->second);
        solidLeaves_.erase(it);
    }
    btDbvtBroadphase::destroyProxy(proxy, dispatcher);
}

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
    // The solid leaf takes the volume of Bullet's when that one moved. (Bullet shrinks a leaf
    // of its own to the box when the leaf rests; the copy keeps the larger volume until the next
    // move, which holds the box all the same.)
    auto it = solidLeaves_.find(proxy);
    if (it == solidLeaves_.end()) return;
    btDbvtVolume volume = bulletLeaf(proxy).volume;
    if (!it->second->volume.Contain(volume)) solids_.update(it->second, volume);
}

void RoomyBroadphase::rayTest(const btVector3& from, const btVector3& to,
                              btBroadphaseRayCallback& callback, const btVector3& aabbMin,
                              const btVector3& aabbMax) {
    if (queryWantsTriggers) {
        btDbvtBroadphase::rayTest(from, to, callback, aabbMin, aabbMax);
        return;
    }
    LeafVisitor visitor(callback);
    solids_.rayTestInternal(solids_.m_root, from, to, callback.m_rayDirectionInverse,
                            callback.m_signs, callback.m_lambda_max, aabbMin, aabbMax, rayStack_,
                            visitor);
}

void RoomyBroadphase::aabbTest(const btVector3& aabbMin, const btVector3& aabbMax,
                               btBroadphaseAabbCallback& callback) {
    if (queryWantsTriggers) {
        btDbvtBroadphase::aabbTest(aabbMin, aabbMax, callback);
        return;
    }
    LeafVisitor visitor(callback);
    solids_.collideTV(solids_.m_root, btDbvtVolume::FromMM(aabbMin, aabbMax), visitor);
}

void RoomyBroadphase::calculateOverlappingPairs(btDispatcher* dispatcher) {
    btDbvtBroadphase::calculateOverlappingPairs(dispatcher);
    // Bullet keeps its moving tree in shape a pass a step; the tree of solids likewise.
    solids_.optimizeIncremental(1);
}

}  // namespace platform
