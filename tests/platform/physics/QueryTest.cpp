/*
 * Checks what ray, sphere-cast and overlap queries return for a fixed row of colliders: which ones
 * the layer mask and trigger choice let through, in what order they come, and what happens when a
 * query starts inside one. The Queries constructor builds the row, and name turns an optional hit
 * into text so that a miss compares as "none". No test here steps the world, so each query has to
 * see colliders as they were just placed or edited.
 */
#include "PhysicsFixture.h"

namespace physics_test {
namespace {

// A row of walls along +x: a solid at x = 2 (layer Wall), a trigger at x = 4, a solid at x = 6.
class Queries : public PhysicsFixture {
  protected:
    Queries() {
        // Each wall is 0.5 thick and 2 high, so the faces towards the origin lie at x = 1.75, 3.75
        // and 5.75 and the tops at y = 1. The distances expected below follow from these.
        box("Near", {2, 0, 0}, {0.5f, 2, 2}, false, Body::None, 10);
        box("Zone", {4, 0, 0}, {0.5f, 2, 2}, true);
        box("Far", {6, 0, 0}, {0.5f, 2, 2}, false);
    }
    static std::string name(const std::optional<RaycastHit>& hit) {
        return hit ? hit->collider->gameObject().name() : "none";
    }
};

TEST_F(Queries, RayFirstHitHonoursMaskAndTriggerChoice) {
    struct Case {
        const char* what;
        LayerMask mask;
        TriggerQuery triggers;
        bool global;
        const char* expected;
    };
    const LayerMask notWall{~(1u << 10)};
    // The global flag decides only under UseGlobal: with it off, that choice passes through Zone
    // to Far, while Collide still reports Zone.
    const Case cases[] = {
        {"everything", LayerMask::everything(), TriggerQuery::UseGlobal, true, "Near"},
        {"walls masked out", notWall, TriggerQuery::UseGlobal, true, "Zone"},
        {"triggers ignored", notWall, TriggerQuery::Ignore, true, "Far"},
        {"global says no triggers", notWall, TriggerQuery::UseGlobal, false, "Far"},
        {"collide overrides global", notWall, TriggerQuery::Collide, false, "Zone"},
        {"empty mask", LayerMask{0}, TriggerQuery::Collide, true, "none"},
    };
    for (const Case& c : cases) {
        physics.setQueriesHitTriggers(c.global);
        EXPECT_EQ(name(physics.raycast({0, 0, 0}, {1, 0, 0}, 100, c.mask, c.triggers)), c.expected)
            << c.what;
    }
}

TEST_F(Queries, RayReportsPointNormalAndDistanceAndStopsAtItsLength) {
    // Distance is in world units, not multiples of the direction's length: 2 - 0.25 = 1.75, where
    // a multiple of this vector would be 0.875.
    const auto hit = physics.raycast({0, 0, 0}, {2, 0, 0}, 100);  // direction need not be unit
    ASSERT_TRUE(hit);
    EXPECT_NEAR(hit->distance, 1.75f, 1e-3f);
    EXPECT_NEAR(hit->point.x, 1.75f, 1e-3f);
    EXPECT_NEAR(hit->normal.x, -1, 1e-3f);
    // Ends 0.05 short of the face at 1.75.
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {1, 0, 0}, 1.7f));
    EXPECT_FALSE(physics.raycast({0, 0, 0}, {0, 0, 0}, 100));  // no direction, no hit
}

TEST_F(Queries, RayStartingInsideAColliderSkipsIt) {
    // Starts at the centre of Near, which both the single ray and raycastAll must leave out.
    const auto hit = physics.raycast({2, 0, 0}, {1, 0, 0}, 100);
    EXPECT_EQ(name(hit), "Zone");
    const auto all = physics.raycastAll({2, 0, 0}, {1, 0, 0}, 100);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].collider->gameObject().name(), "Zone");
    EXPECT_EQ(all[1].collider->gameObject().name(), "Far");
}

TEST_F(Queries, RaycastAllIsNearestFirst) {
    // Cast against the order the walls were created in, so creation order alone would not pass.
    const auto all = physics.raycastAll({10, 0, 0}, {-1, 0, 0}, 100);
    std::vector<std::string> names;
    for (const auto& h : all) names.push_back(h.collider->gameObject().name());
    EXPECT_EQ(names, (std::vector<std::string>{"Far", "Zone", "Near"}));
}

TEST_F(Queries, SphereCastHitsWhatARayWouldMissAndSkipsWhatItStartsIn) {
    // Passes above the walls (top at y = 1) as a ray, grazes them as a sphere of radius 0.5.
    EXPECT_FALSE(physics.raycast({0, 1.3f, 0}, {1, 0, 0}, 100));
    // The sphere reaches down to y = 0.8, below the top at 1. It meets the edge at (1.75, 1) when
    // its centre is sqrt(0.25 - 0.09) = 0.4 short of it, at about x = 1.35, hence the bounds.
    const auto hit = physics.sphereCast({0, 1.3f, 0}, 0.5f, {1, 0, 0}, 100);
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->collider->gameObject().name(), "Near");
    EXPECT_GT(hit->distance, 1.0f);
    EXPECT_LT(hit->distance, 1.75f);
    EXPECT_EQ(name(physics.sphereCast({2, 0, 0}, 0.3f, {1, 0, 0}, 100)), "Zone");
}

TEST_F(Queries, OverlapListsTouchingCollidersInEntryOrder) {
    auto names = [&](float radius, LayerMask mask, TriggerQuery t) {
        std::vector<std::string> out;
        for (Collider* c : physics.overlapSphere({4, 0, 0}, radius, mask, t))
            out.push_back(c->gameObject().name());
        return out;
    };
    EXPECT_EQ(names(0.1f, LayerMask::everything(), TriggerQuery::UseGlobal),
              std::vector<std::string>{"Zone"});
    // Reaches from x = 2 to 6, into all three walls. Sorting by distance would put Zone first, as
    // the centre lies inside it.
    EXPECT_EQ(names(2.0f, LayerMask::everything(), TriggerQuery::UseGlobal),
              (std::vector<std::string>{"Near", "Zone", "Far"}));
    EXPECT_EQ(names(2.0f, LayerMask::everything(), TriggerQuery::Ignore),
              (std::vector<std::string>{"Near", "Far"}));
    EXPECT_EQ(names(2.0f, LayerMask{1u << 10}, TriggerQuery::UseGlobal),
              std::vector<std::string>{"Near"});
    EXPECT_TRUE(physics.checkSphere({6, 0, 0}, 0.01f));  // inside a collider counts
    EXPECT_FALSE(physics.checkSphere({6, 0, 0}, 0.01f, LayerMask{1u << 10}));
    EXPECT_FALSE(
        physics.checkSphere({3, 0, 0}, 0.5f, LayerMask::everything(), TriggerQuery::Ignore));
}

TEST_F(Queries, SeeCollidersWhereCodeMovedThemAndAtTheirNewSize) {
    GameObject& near = *world.find("Near");
    near.transform().setPosition({2, 10, 0});
    EXPECT_EQ(name(physics.raycast({0, 0, 0}, {1, 0, 0}, 100)), "Zone");
    EXPECT_EQ(name(physics.raycast({0, 10, 0}, {1, 0, 0}, 100)), "Near");
    auto& zone = *world.find("Zone")->getComponent<BoxCollider>();
    zone.setSize({0.5f, 8, 2});
    // At y = 3.5 the ray is above the old top of 1 but below the new one of 4, so only the resized
    // box can be hit.
    EXPECT_EQ(name(physics.raycast({4, 3.5f, -5}, {0, 0, 1}, 100)), "Zone");
}

TEST_F(Queries, ChildCollidersOfABodyAreFoundOneByOne) {
    GameObject& root = world.createObject("Root");
    root.transform().setPosition({0, 5, 0});
    root.addComponent<Rigidbody>().setIsKinematic(true);
    for (float x : {-1.0f, 1.0f}) {
        GameObject& part = world.createObject(x < 0 ? "Left" : "Right", &root.transform());
        part.transform().setLocalPosition({x, 0, 0});
        part.addComponent<SphereCollider>().setRadius(0.25f);
    }
    // Hits name the child that owns the collider, while rigidbody() gives the one body on the
    // root.
    EXPECT_EQ(name(physics.raycast({1, 0, 0}, {0, 1, 0}, 100)), "Right");
    EXPECT_EQ(name(physics.raycast({-1, 0, 0}, {0, 1, 0}, 100)), "Left");
    EXPECT_EQ(physics.raycast({1, 0, 0}, {0, 1, 0}, 100)->rigidbody(),
              root.getComponent<Rigidbody>());
}

}  // namespace
}  // namespace physics_test
