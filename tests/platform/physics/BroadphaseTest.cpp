// The roomy broadphase searches a moved leaf's pairs itself; Bullet's own broadphase, handed the
// same leaf boxes, must end every step with the same pairs in the same order (the solver's order
// follows it, and with it how the game plays).
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Layers.h"
#include "platform/physics/internal/PhysicsImpl.h"

namespace physics_test {
namespace {

using platform::Layers;
using platform::PairFilter;
using platform::RoomyBroadphase;
using platform::physics::BodyProxy;
using platform::physics::ColliderProxy;

// What leaves are made of: colliders, static or following bodies that are never simulated (the
// filter meets only triggers then, as two static colliders never pair); besides, bodies whose own
// shape holds no collider, and objects not of ours, which the filter lets pair with anything.
enum class Kind { Collider, LayerlessBody, Foreign };

struct Thing {
    ColliderProxy collider;
    btCollisionObject object;
    btVector3 centre;
    btVector3 half;
    btBroadphaseProxy* roomy = nullptr;
    btBroadphaseProxy* plain = nullptr;
};

class Mirrored : public ::testing::Test {
  protected:
    Mirrored() {
        roomy_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        plain_.getOverlappingPairCache()->setOverlapFilterCallback(&filter_);
        bodyShape_ = std::make_unique<btSphereShape>(btScalar(0.1));
        for (auto& b : bodies_) {
            b.rigid = std::make_unique<btRigidBody>(btScalar(0), nullptr, bodyShape_.get());
        }
    }
    ~Mirrored() override {
        for (auto& t : things_) {
            roomy_.destroyProxy(t->roomy, &dispatcher_);
            plain_.destroyProxy(t->plain, &dispatcher_);
        }
        Layers::reset();
    }

    void add(btVector3 centre, btVector3 half, bool trigger, int layer, int body,
             Kind kind = Kind::Collider) {
        auto t = std::make_unique<Thing>();
        t->collider.trigger = trigger;
        t->collider.layer = layer;
        t->collider.body = body < 0 ? nullptr : &bodies_[size_t(body)];
        if (kind == Kind::Collider) {
            t->object.setUserIndex(platform::physics::kColliderObject);
            t->object.setUserPointer(&t->collider);
        } else if (kind == Kind::LayerlessBody) {
            t->object.setUserIndex(platform::physics::kBodyObject);
            t->object.setUserPointer(t->collider.body);
        }
        t->centre = centre;
        t->half = half;
        const auto group = btBroadphaseProxy::DefaultFilter;
        const auto mask = btBroadphaseProxy::AllFilter;
        t->roomy = roomy_.createProxy(centre - half, centre + half, SPHERE_SHAPE_PROXYTYPE,
                                      &t->object, group, mask, &dispatcher_);
        t->plain =
            plain_.createProxy(t->roomy->m_aabbMin, t->roomy->m_aabbMax, SPHERE_SHAPE_PROXYTYPE,
                               &t->object, group, mask, &dispatcher_);
        things_.push_back(std::move(t));
    }

    // Moves a thing's box; Bullet's broadphase gets the leaf box the roomy one chose, when it
    // chose a new one.
    void move(Thing& t, btVector3 by) {
        t.centre += by;
        const btVector3 oldMin = t.roomy->m_aabbMin, oldMax = t.roomy->m_aabbMax;
        roomy_.setAabb(t.roomy, t.centre - t.half, t.centre + t.half, &dispatcher_);
        if (t.roomy->m_aabbMin != oldMin || t.roomy->m_aabbMax != oldMax)
            plain_.setAabb(t.plain, t.roomy->m_aabbMin, t.roomy->m_aabbMax, &dispatcher_);
    }

    void step() {
        roomy_.calculateOverlappingPairs(&dispatcher_);
        plain_.calculateOverlappingPairs(&dispatcher_);
    }

    static std::vector<std::pair<int, int>> pairsOf(btDbvtBroadphase& b) {
        std::vector<std::pair<int, int>> out;
        const btBroadphasePairArray& pairs = b.getOverlappingPairCache()->getOverlappingPairArray();
        for (int i = 0; i < pairs.size(); ++i)
            out.emplace_back(pairs[i].m_pProxy0->m_uniqueId, pairs[i].m_pProxy1->m_uniqueId);
        return out;
    }

    // The pairs, and what the step's clean-up pass goes by: how many leaf overlaps the moves
    // found (as far as it looks: never at more pairs than there are, so the count may stop
    // there) and whether any leaf moved.
    void expectSameBefore(int round) {
        EXPECT_EQ(pairsOf(roomy_), pairsOf(plain_)) << "round " << round;
        EXPECT_EQ(pairsLookedAt(roomy_), pairsLookedAt(plain_)) << "round " << round;
        EXPECT_EQ(roomy_.m_needcleanup, plain_.m_needcleanup) << "round " << round;
    }

    static int pairsLookedAt(btDbvtBroadphase& b) {
        return std::min(b.m_newpairs, b.getOverlappingPairCache()->getNumOverlappingPairs());
    }

    btDefaultCollisionConfiguration config_;
    btCollisionDispatcher dispatcher_{&config_};
    PairFilter filter_;
    RoomyBroadphase roomy_;
    btDbvtBroadphase plain_;
    std::unique_ptr<btSphereShape> bodyShape_;
    std::vector<BodyProxy> bodies_ = std::vector<BodyProxy>(6);
    std::vector<std::unique_ptr<Thing>> things_;
};

struct Crowd {
    const char* name;
    int walkers;
    float sightHalf;    // of each walker's trigger volume (0: none)
    float stride;       // how far a walker goes in a step
    int teleportEvery;  // steps between jumps of one walker across the yard (0: none)
    bool layersApart;   // the walkers' layer meets none of the statics' layer
    int layerless;      // walking bodies whose own shape holds no collider
    bool foreign;       // and beside each an object not ours
};

class MovedLeaves : public Mirrored, public ::testing::WithParamInterface<Crowd> {};

TEST_P(MovedLeaves, MakeThePairsBulletsWalkMakes) {
    const Crowd& c = GetParam();
    if (c.layersApart) Layers::setCollide(8, 9, false);
    for (int i = 0; i < 12; ++i)  // walls and solid blocks
        add({btScalar(i % 4) * 3, 0, btScalar(i / 4) * 3}, {1, 1, 0.5}, i % 3 == 0, 9, -1);
    const size_t firstWalker = things_.size();
    for (int i = 0; i < c.walkers; ++i) {
        const btVector3 at(btScalar(i % 5), 0, btScalar(i / 5));
        add(at, {0.3f, 0.9f, 0.3f}, true, 8, i % int(bodies_.size()));
        if (c.sightHalf > 0)
            add(at, btVector3(1, 1, 1) * c.sightHalf, true, 8, i % int(bodies_.size()));
    }
    for (int i = 0; i < c.layerless; ++i) {
        const btVector3 at(btScalar(i % 3) * 2, 0, btScalar(i / 3) * 2);
        add(at, {0.4f, 0.9f, 0.4f}, false, 0, i % int(bodies_.size()), Kind::LayerlessBody);
        if (c.foreign) add(at, {0.4f, 0.9f, 0.4f}, false, 0, -1, Kind::Foreign);
    }
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return btScalar(seed >> 8) / btScalar(1u << 24) - btScalar(0.5);
    };
    for (int round = 0; round < 120; ++round) {
        for (size_t k = firstWalker; k < things_.size(); ++k) {
            btVector3 by(next() * c.stride, 0, next() * c.stride);
            if (c.teleportEvery && (round + int(k)) % c.teleportEvery == 0) by *= 60;
            move(*things_[k], by);
        }
        expectSameBefore(round);
        step();
        EXPECT_EQ(pairsOf(roomy_), pairsOf(plain_)) << "round " << round;
    }
    EXPECT_FALSE(pairsOf(roomy_).empty());
}

INSTANTIATE_TEST_SUITE_P(
    Table, MovedLeaves,
    ::testing::Values(Crowd{"Shuffling", 20, 0, 0.05f, 0, false, 0, false},
                      Crowd{"StridingWithSightVolumes", 20, 3, 0.4f, 0, false, 0, false},
                      Crowd{"Teleporting", 15, 2, 0.2f, 9, false, 0, false},
                      Crowd{"LayersApart", 15, 2, 0.3f, 0, true, 0, false},
                      Crowd{"TeleportingLayersApart", 15, 2, 0.2f, 4, true, 0, false},
                      Crowd{"AmongStrangers", 15, 2, 0.3f, 0, true, 6, true},
                      Crowd{"AmongLayerlessBodies", 15, 2, 0.3f, 0, false, 12, false}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace physics_test
