// The broadphase's leaves with room to move, and its tree of solids for queries (see
// RoomyBroadphase).
#include <algorithm>
#include <bit>
#include <limits>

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
bool solid(const btBroadphaseProxy& proxy) {
    const auto side = physics::PairSide::of(proxy);
    return !side.known || (side.layers != 0 && !side.trigger);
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

// Whether the pair filter refuses the pair for want of layers that meet, read from the other
// side's proxy (see PairSide::filterGroup); false when only the other's object can tell.
bool refusedByLayers(const physics::PairSide& side, uint32_t meets,
                     const btBroadphaseProxy& other) {
    const auto group = uint32_t(other.m_collisionFilterGroup);
    return side.known && group != physics::PairSide::kNotOurs && (group & meets) == 0;
}

const btDbvtNode& bulletLeaf(const btBroadphaseProxy* proxy) {
    return *static_cast<const btDbvtProxy*>(proxy)->leaf;
}

// A search by layer looks at no more leaves than this; past it the tree's walk costs less.
constexpr size_t kShortSearch = 48;

// Whether Bullet's tree walk from a moved leaf meets leaf `a` before leaf `b`: the fixed set's
// tree is walked before the moving set's, and at each node the second child before the first.
bool walkedBefore(const btBroadphaseProxy* a, const btBroadphaseProxy* b) {
    const int setA = static_cast<const btDbvtProxy*>(a)->stage == btDbvtBroadphase::STAGECOUNT;
    const int setB = static_cast<const btDbvtProxy*>(b)->stage == btDbvtBroadphase::STAGECOUNT;
    if (setA != setB) return setA > setB;
    const btDbvtNode* x = &bulletLeaf(a);
    const btDbvtNode* y = &bulletLeaf(b);
    const auto depth = [](const btDbvtNode* n) {
        int d = 0;
        for (; n->parent; n = n->parent) ++d;
        return d;
    };
    int dx = depth(x), dy = depth(y);
    for (; dx > dy; --dx) x = x->parent;
    for (; dy > dx; --dy) y = y->parent;
    while (x->parent != y->parent) {
        x = x->parent;
        y = y->parent;
    }
    return x == x->parent->childs[1];
}

void forEachLayer(uint32_t layers, auto&& f) {
    for (uint32_t x = layers; x; x &= x - 1) f(std::countr_zero(x));
}

}  // namespace

btBroadphaseProxy* RoomyBroadphase::createProxy(const btVector3& aabbMin, const btVector3& aabbMax,
                                                int shapeType, void* userPtr, int group, int mask,
                                                btDispatcher* dispatcher) {
    btBroadphaseProxy* proxy = btDbvtBroadphase::createProxy(aabbMin, aabbMax, shapeType, userPtr,
                                                             group, mask, dispatcher);
    // An object keeps its layers while in the world: a change of them re-enters it.
    const auto side = physics::PairSide::of(*proxy);
    proxy->m_collisionFilterGroup = int(side.filterGroup());
    if (!side.known) ++foreignLeaves_;
    forEachLayer(side.layers, [&](int layer) { byLayer_[size_t(layer)].push_back(proxy); });
    if (solid(*proxy)) solidLeaves_[proxy] = solids_.insert(bulletLeaf(proxy).volume, proxy);
    return proxy;
}

void RoomyBroadphase::destroyProxy(btBroadphaseProxy* proxy, btDispatcher* dispatcher) {
    const bool ours = physics::PairSide::ours(*proxy);
    if (!ours) --foreignLeaves_;
    // By the layers it entered with, kept on the proxy: its object's may have changed since.
    forEachLayer(ours ? uint32_t(proxy->m_collisionFilterGroup) : 0, [&](int layer) {
        auto& leaves = byLayer_[size_t(layer)];
        *std::find(leaves.begin(), leaves.end(), proxy) = leaves.back();
        leaves.pop_back();
    });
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
    updateLeaf(proxy, low, high, dispatcher);
    // The solid leaf takes the volume of Bullet's when that one moved. (Bullet shrinks a leaf
    // of its own to the box when the leaf rests; the copy keeps the larger volume until the next
    // move, which holds the box all the same.)
    auto it = solidLeaves_.find(proxy);
    if (it == solidLeaves_.end()) return;
    btDbvtVolume volume = bulletLeaf(proxy).volume;
    if (!it->second->volume.Contain(volume)) solids_.update(it->second, volume);
}

// Bullet's leaf update, with the search for a moved leaf's new pairs made here: the same leaves
// in the same order as Bullet's walk (so pairs are made as before), at a node a stack entry
// rather than a pair of nodes, and the leaf's own proxy at hand.
void RoomyBroadphase::updateLeaf(btBroadphaseProxy* proxy, const btVector3& low,
                                 const btVector3& high, btDispatcher* dispatcher) {
    const bool cleanupDue = m_needcleanup;
    m_needcleanup = false;
    m_deferedcollide = true;  // Bullet's update then leaves the search to the step, or to us
    btDbvtBroadphase::setAabb(proxy, low, high, dispatcher);
    m_deferedcollide = false;
    const bool moved = m_needcleanup;  // Bullet asks for a clean-up exactly when the leaf moved
    m_needcleanup = moved || cleanupDue;
    if (!moved) return;
    const auto side = physics::PairSide::of(*proxy);
    const uint32_t meets = physics::layersMeeting(side.layers);
    if (shortSearchServes(meets)) {
        findPairsByLayer(bulletLeaf(proxy), side, meets);
        return;
    }
    // A leaf that pairs with nothing (a body whose own shape holds no collider, with no object
    // not ours about) only counts its overlaps for the step's clean-up pass, which looks at that
    // many pairs but never more than there are. Pairs made later are counted too, so once the
    // count reaches the pairs there are, counting on changes nothing.
    const bool pairsWithNothing = side.known && side.layers == 0 && foreignLeaves_ == 0;
    const int enough =
        pairsWithNothing ? m_paircache->getNumOverlappingPairs() : std::numeric_limits<int>::max();
    findPairs(m_sets[1], bulletLeaf(proxy), side, meets, enough);
    findPairs(m_sets[0], bulletLeaf(proxy), side, meets, enough);
}

// Once Bullet's count of new pairs has reached the pairs there are, the step's clean-up looks at
// every pair whatever the count, so the leaves the filter refuses by layer need not be counted
// nor even met: the leaves of the layers the moved leaf meets are then enough, when they are few.
bool RoomyBroadphase::shortSearchServes(uint32_t meets) const {
    if (foreignLeaves_ > 0 || m_newpairs < m_paircache->getNumOverlappingPairs()) return false;
    size_t leaves = 0;
    forEachLayer(meets, [&](int layer) { leaves += byLayer_[size_t(layer)].size(); });
    return leaves <= kShortSearch;
}

// The leaves of the layers met that overlap the moved leaf, as the tree walk would find them;
// the pairs that are new are made in the walk's order, so the pair cache's order is the same.
void RoomyBroadphase::findPairsByLayer(const btDbvtNode& leaf, const physics::PairSide& side,
                                       uint32_t meets) {
    auto* moved = static_cast<btBroadphaseProxy*>(leaf.data);
    fresh_.clear();
    forEachLayer(meets, [&](int layer) {
        const uint32_t seenBefore = meets & ((1u << layer) - 1);
        for (btBroadphaseProxy* other : byLayer_[size_t(layer)]) {
            if (other == moved || (uint32_t(other->m_collisionFilterGroup) & seenBefore) != 0 ||
                !Intersect(bulletLeaf(other).volume, leaf.volume))
                continue;
            ++m_newpairs;  // every pair made is counted, so the count stays at the pairs or above
            if (side.wants(physics::PairSide::of(*other), true) &&
                !m_paircache->findPair(other, moved))
                fresh_.push_back(other);
        }
    });
    std::sort(fresh_.begin(), fresh_.end(), walkedBefore);
    for (btBroadphaseProxy* other : fresh_) m_paircache->addOverlappingPair(other, moved);
}

// The pairs the filter refuses (most of what a crowd's leaves overlap) are refused here with the
// filter's own rule, the moved leaf's side of it worked out once, and first by the layers kept on
// the other leaf's proxy alone; the pair cache asks the filter again for the others.
void RoomyBroadphase::findPairs(const btDbvt& tree, const btDbvtNode& leaf,
                                const physics::PairSide& side, uint32_t meets, int enough) {
    if (m_newpairs >= enough || !tree.m_root || !Intersect(tree.m_root->volume, leaf.volume))
        return;
    auto* moved = static_cast<btBroadphaseProxy*>(leaf.data);
    // Children are tested before they are stacked; those that pass are taken in the same order.
    walk_.assign(1, tree.m_root);
    while (!walk_.empty()) {
        const btDbvtNode* n = walk_.back();
        walk_.pop_back();
        if (n->isinternal()) {
            for (const btDbvtNode* child : n->childs)
                if (Intersect(child->volume, leaf.volume)) walk_.push_back(child);
        } else if (n != &leaf) {
            auto* other = static_cast<btBroadphaseProxy*>(n->data);
            if (!refusedByLayers(side, meets, *other)) {
                const auto otherSide = physics::PairSide::of(*other);
                if (side.wants(otherSide, (otherSide.layers & meets) != 0))
                    m_paircache->addOverlappingPair(other, moved);
            }
            // Counted as Bullet counts them: its clean-up pass takes as many pairs.
            if (++m_newpairs >= enough) return;
        }
    }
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
