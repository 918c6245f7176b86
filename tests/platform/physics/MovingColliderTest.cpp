// Colliders that move stay in the broadphase and are updated where they are; these cases hold
// the reports and the queries to what a freshly placed collider would give.
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <functional>

#include "PhysicsFixture.h"

namespace physics_test {
namespace {

long count(const std::vector<std::string>& events, const std::string& e) {
    return std::count(events.begin(), events.end(), e);
}

// A kinematic walker as the enemies are made: a body on the root, a solid part and a sight
// volume on children, off the body's centre.
class Walkers : public PhysicsFixture {
  protected:
    struct Walker {
        GameObject* root;
        GameObject* part;
        GameObject* sight;
    };

    Walker walker(const std::string& name, Vec3 at) {
        GameObject& root = world.createObject(name);
        root.transform().setPosition(at);
        root.addComponent<Rigidbody>().setIsKinematic(true);
        GameObject& part = world.createObject(name + "Part", &root.transform());
        part.transform().setLocalPosition({0, 1, 0});
        part.addComponent<SphereCollider>().setRadius(0.25f);
        GameObject& sight = world.createObject(name + "Sight", &root.transform());
        sight.transform().setLocalPosition({0, 0, 1});
        auto& volume = sight.addComponent<SphereCollider>();
        volume.setRadius(0.5f);
        volume.setIsTrigger(true);
        return {&root, &part, &sight};
    }

    // The name of what a ray straight down through (x, z) meets first, or "none".
    std::string downAt(float x, float z, TriggerQuery t = TriggerQuery::Collide) {
        const auto hit = physics.raycast({x, 10, z}, {0, -1, 0}, 20, LayerMask::everything(), t);
        return hit ? hit->collider->gameObject().name() : "none";
    }
};

enum class Move { Transform, MovePosition };

class WalkThrough : public Walkers, public ::testing::WithParamInterface<Move> {};

// Walking a quarter metre a step through a zone: one entry and one exit per collider, stays
// between, whichever way the walker is moved.
TEST_P(WalkThrough, ZoneSeesEachPartEnterOnceAndLeaveOnce) {
    GameObject& zone = box("Zone", {5, 0.5f, 0.5f}, {1, 3, 3}, true);
    Recorder& r = recorder(zone);
    const Walker w = walker("W", {0, 0, 0});
    for (int i = 1; i <= 40; ++i) {
        const Vec3 to{0.25f * float(i), 0, 0};
        if (GetParam() == Move::Transform)
            w.root->transform().setPosition(to);
        else
            w.root->getComponent<Rigidbody>()->movePosition(to);
        steps(1);
    }
    for (const char* part : {"WPart", "WSight"}) {
        EXPECT_EQ(count(r.events, std::string("enter ") + part), 1) << part;
        EXPECT_EQ(count(r.events, std::string("exit ") + part), 1) << part;
        EXPECT_GT(count(r.events, std::string("stay ") + part), 3) << part;
    }
    EXPECT_EQ(r.events.back().substr(0, 4), "exit");
}

INSTANTIATE_TEST_SUITE_P(Ways, WalkThrough, ::testing::Values(Move::Transform, Move::MovePosition),
                         [](const auto& p) {
                             return p.param == Move::Transform ? "ByTransform" : "ByMovePosition";
                         });

// A query right after code moved a body, before any step, finds its parts at the new place only.
TEST_F(Walkers, QueriesFindATeleportedBodyAtItsNewPlaceBeforeTheNextStep) {
    const Walker w = walker("W", {0, 0, 0});
    steps(1);
    ASSERT_EQ(downAt(0, 0), "WPart");
    w.root->transform().setPosition({20, 0, 0});
    EXPECT_EQ(downAt(0, 0), "none");
    EXPECT_EQ(downAt(20, 0), "WPart");
    EXPECT_EQ(downAt(20, 1), "WSight");
    const auto found = physics.overlapSphere({20, 0, 1}, 0.1f);
    EXPECT_EQ(found.size(), 1u);
    // Turned half round: the sight volume is now behind it.
    w.root->transform().setRotation(euler({0, 180, 0}));
    EXPECT_EQ(downAt(20, -1), "WSight");
    EXPECT_EQ(downAt(20, 1), "none");
}

// A part moved within its body, solid or trigger, is met at its new offset, and the body still
// carries it there.
TEST_F(Walkers, PartMovedWithinItsBodyIsMetAtItsNewOffset) {
    const Walker w = walker("W", {0, 0, 0});
    steps(1);
    w.part->transform().setLocalPosition({3, 1, 0});
    w.sight->transform().setLocalPosition({-3, 0, 0});
    EXPECT_EQ(downAt(0, 0), "none");
    EXPECT_EQ(downAt(0, 1), "none");
    EXPECT_EQ(downAt(3, 0), "WPart");
    EXPECT_EQ(downAt(-3, 0), "WSight");
    w.root->transform().setPosition({0, 0, 5});
    steps(1);
    EXPECT_EQ(downAt(3, 5), "WPart");
    EXPECT_EQ(downAt(-3, 5), "WSight");
    EXPECT_EQ(w.part->getComponent<SphereCollider>()->attachedRigidbody(),
              w.root->getComponent<Rigidbody>());
}

// A part whose own placement changes while its body walks (or stands), turned or shifted, and
// back again: each query and step meets it where it is, not where the body last carried it.
struct PartChange {
    const char* name;
    Vec3 shift;  // the part's local position on odd steps (even steps: none)
    float turn;  // its local turn about y on odd steps, in degrees
    float stride;
};

class PartsChangingInAWalkingBody : public Walkers,
                                    public ::testing::WithParamInterface<PartChange> {};

TEST_P(PartsChangingInAWalkingBody, AreMetWhereTheyAre) {
    const PartChange& c = GetParam();
    GameObject& root = world.createObject("Root");
    root.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& arm = world.createObject("Arm", &root.transform());
    auto& box = arm.addComponent<BoxCollider>();
    box.setSize({0.5f, 0.5f, 0.5f});
    box.setCenter({2, 0, 0});
    for (int i = 0; i < 8; ++i) {
        const bool odd = i % 2 == 1;
        const Vec3 at{c.stride * float(i), 0, 0};
        root.transform().setPosition(at);
        arm.transform().setLocalPosition(odd ? c.shift : Vec3{0});
        arm.transform().setLocalRotation(euler({0, odd ? c.turn : 0, 0}));
        const Vec3 expected =
            at + (odd ? c.shift : Vec3{0}) + Vec3{odd && c.turn == 180 ? -2.0f : 2.0f, 0, 0};
        for (int pass = 0; pass < 2; ++pass) {  // before the step, then after it
            EXPECT_EQ(downAt(expected.x, expected.z), "Arm") << "step " << i << " pass " << pass;
            EXPECT_EQ(downAt(expected.x, expected.z + 1.5f), "none") << "step " << i;
            EXPECT_EQ(downAt(2 * at.x - expected.x, 2 * at.z - expected.z + 3), "none");
            steps(1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, PartsChangingInAWalkingBody,
    ::testing::Values(PartChange{"TurnedWhileWalking", Vec3{0}, 180, 0.5f},
                      PartChange{"ShiftedWhileWalking", Vec3{0, 0, 3}, 0, 0.5f},
                      PartChange{"TurnedAndShiftedStanding", Vec3{0, 0, -3}, 180, 0},
                      PartChange{"ShiftedWhileStriding", Vec3{0, 0, 3}, 0, 6}),
    [](const auto& p) { return std::string(p.param.name); });

// The sole collider of a body moving onto the body's centre, and off it again.
TEST_F(Walkers, LonePartMovingOntoAndOffTheBodyCentre) {
    GameObject& root = world.createObject("Root");
    root.addComponent<Rigidbody>().setIsKinematic(true);
    GameObject& part = world.createObject("Part", &root.transform());
    part.transform().setLocalPosition({2, 0, 0});
    part.addComponent<BoxCollider>().setSize({1, 1, 1});
    for (float x : {0.0f, 2.0f, 0.0f}) {
        part.transform().setLocalPosition({x, 0, 0});
        root.transform().setPosition({0, 0, x});
        steps(1);
        EXPECT_EQ(downAt(x, x), "Part") << x;
        EXPECT_EQ(downAt(x + 3, x), "none") << x;
    }
}

// Creeping a centimetre a step up to a zone and back: each part enters in the first step its
// shape touches the zone and leaves in the first step it no longer does.
TEST_F(Walkers, CreepingPartsMeetTheZoneInTheStepTheirShapesTouch) {
    GameObject& zone = box("Zone", {3, 0.5f, 0.5f}, {1, 3, 3}, true);  // from x = 2.5
    Recorder& r = recorder(zone);
    const Walker w = walker("W", {1.505f, 0, 0});
    std::vector<std::string> log;
    auto creepTo = [&](int i) {
        w.root->transform().setPosition({1.505f + 0.01f * float(i), 0, 0});
        steps(1);
        for (const std::string& e : r.events)
            if (e.rfind("stay", 0) != 0) log.push_back(e + " at " + std::to_string(i));
        r.events.clear();
    };
    steps(1);
    for (int i = 1; i <= 90; ++i) creepTo(i);
    for (int i = 89; i >= 0; --i) creepTo(i);
    // The sight volume (radius 0.5) touches from x = 2.0, the part (radius 0.25) from 2.25.
    EXPECT_EQ(log, (std::vector<std::string>{"enter WSight at 50", "enter WPart at 75",
                                             "exit WPart at 74", "exit WSight at 49"}));
}

// A layer change mid-walk ends the overlap the new layer may not have; changing back starts it
// again. A part given to another body then moves with that one.
TEST_F(Walkers, LayerChangeAndReparentingTakeEffectWhileMoving) {
    Layers::setCollide(8, 9, false);
    GameObject& zone = box("Zone", {0, 0, 1}, {4, 4, 4}, true, Body::None, 9);
    Recorder& r = recorder(zone);
    const Walker a = walker("A", {0, 0, 0});
    const Walker b = walker("B", {10, 0, 0});
    steps(2);
    ASSERT_EQ(count(r.events, "enter ASight"), 1);
    r.events.clear();
    a.sight->setLayer(8);
    a.root->transform().setPosition({0.1f, 0, 0});
    steps(2);
    EXPECT_EQ(count(r.events, "exit ASight"), 1);
    EXPECT_EQ(count(r.events, "stay ASight"), 0);
    a.sight->setLayer(0);
    steps(1);
    EXPECT_EQ(count(r.events, "enter ASight"), 1);

    a.part->transform().setParent(&b.root->transform(), false);
    a.part->transform().setLocalPosition({2, 1, 0});
    b.root->transform().setPosition({10, 0, 5});
    EXPECT_EQ(downAt(0.1f, 0, TriggerQuery::Ignore), "none");
    EXPECT_EQ(downAt(12, 5), "APart");
    steps(1);
    EXPECT_EQ(a.part->getComponent<SphereCollider>()->attachedRigidbody(),
              b.root->getComponent<Rigidbody>());
    b.root->transform().setPosition({10, 0, 8});
    steps(1);
    EXPECT_EQ(downAt(12, 8), "APart");
}

// Queries one after another with no step between see each edit made between them, and give the
// same answer when nothing was edited.
TEST_F(Walkers, BackToBackQueriesSeeEveryEditBetweenThem) {
    const Walker w = walker("W", {0, 0, 0});
    const Walker other = walker("X", {10, 0, 3});
    steps(1);
    auto* part = w.part->getComponent<SphereCollider>();
    auto solidOnLayer0 = [&](float x, float z) {
        const auto hit =
            physics.raycast({x, 10, z}, {0, -1, 0}, 20, LayerMask{1u << 0}, TriggerQuery::Ignore);
        return hit ? hit->collider->gameObject().name() : "none";
    };
    struct Case {
        const char* edit;
        std::function<void()> apply;
        Vec2 at;  // x, z of the ray
        const char* seen;
    };
    const std::vector<Case> cases{
        {"nothing", [] {}, {0, 0}, "WPart"},
        {"layer", [&] { w.part->setLayer(9); }, {0, 0}, "none"},
        {"layer back", [&] { w.part->setLayer(0); }, {0, 0}, "WPart"},
        {"trigger", [&] { part->setIsTrigger(true); }, {0, 0}, "none"},
        {"solid again", [&] { part->setIsTrigger(false); }, {0, 0}, "WPart"},
        {"teleport",
         [&] {
             w.root->transform().setPosition({4, 0, 0});
         },
         {4, 0},
         "WPart"},
        {"re-parent",
         [&] { w.part->transform().setParent(&other.root->transform()); },
         {4, 0},
         "WPart"},
        {"carried by the new body",
         [&] {
             other.root->transform().setPosition({10, 0, 13});
         },
         {4, 10},
         "WPart"},
        {"left behind", [] {}, {4, 0}, "none"},
    };
    for (const Case& c : cases) {
        c.apply();
        EXPECT_EQ(solidOnLayer0(c.at.x, c.at.y), c.seen) << c.edit;
        EXPECT_EQ(solidOnLayer0(c.at.x, c.at.y), c.seen) << c.edit << ", asked again";
    }
    // A query stills a kinematic body whose velocity code set since the last one.
    auto* body = other.root->getComponent<Rigidbody>();
    body->setVelocity({1, 0, 0});
    solidOnLayer0(0, 0);
    EXPECT_EQ(body->velocity(), Vec3(0));
}

// The navmesh is rebuilt when static solids move, not when bodies, triggers or a collider set to
// where it already is do.
TEST_F(Walkers, StaticGeometryChangesOnlyWhenAStaticSolidMoves) {
    GameObject& wall = box("Wall", {0, 0, 0}, {1, 1, 1}, false);
    GameObject& zone = box("Zone", {5, 0, 0}, {1, 1, 1}, true);
    const Walker w = walker("W", {0, 0, 5});
    steps(1);
    const uint64_t v = physics.staticGeometryVersion();
    w.root->transform().setPosition({3, 0, 5});
    steps(1);
    EXPECT_EQ(physics.staticGeometryVersion(), v);
    zone.transform().setPosition({6, 0, 0});
    steps(1);
    EXPECT_EQ(physics.staticGeometryVersion(), v);
    wall.transform().setPosition({0, 0, 0});
    steps(1);
    EXPECT_EQ(physics.staticGeometryVersion(), v);
    wall.getComponent<BoxCollider>()->setSize({1, 1, 1});
    steps(1);
    EXPECT_EQ(physics.staticGeometryVersion(), v);
    wall.transform().setPosition({1, 0, 0});
    steps(1);
    EXPECT_NE(physics.staticGeometryVersion(), v);
    EXPECT_EQ(downAt(1, 0), "Wall");
}

// A body the steps moved and code then holds still: its trigger part is met where the last step
// left it, though only code moves it from then on. (A shot's speed carries the part past all the
// room its leaf had.)
TEST_F(Walkers, PartOfABodyMadeKinematicIsMetWhereTheStepsLeftIt) {
    GameObject& zone = box("Zone", {12, 0, 1}, {2, 2, 2}, true);
    Recorder& r = recorder(zone);
    const Walker w = walker("W", {0, 0, 0});
    auto* body = w.root->getComponent<Rigidbody>();
    body->setIsKinematic(false);
    body->setVelocity({600, 0, 0});
    steps(1);
    ASSERT_NEAR(w.root->transform().position().x, 12, 0.01f);
    body->setIsKinematic(true);
    steps(1);
    EXPECT_EQ(count(r.events, "enter WSight"), 1);
}

// Queries that ignore triggers walk a tree of solids kept beside Bullet's; they must find what
// the walk over every object finds once its triggers are left out, while parts move a little,
// jump, turn into triggers and back, grow, and change bodies.
TEST_F(Walkers, QueriesIgnoringTriggersFindWhatTheFullWalkFindsOfSolids) {
    std::vector<Walker> walkers;
    for (int i = 0; i < 6; ++i) walkers.push_back(walker(fmt::format("W{}", i), {2.0f * i, 0, 0}));
    box("Block", {5, 0, 4}, {2, 1, 2}, false);
    box("Zone", {3, 0, -3}, {4, 2, 2}, true);
    auto nearestSolid = [&](Vec3 from, Vec3 dir) -> std::string {
        for (const RaycastHit& h :
             physics.raycastAll(from, dir, 30, LayerMask::everything(), TriggerQuery::Collide))
            if (!h.collider->isTrigger()) return h.collider->gameObject().name();
        return "none";
    };
    auto solidsNear = [&](Vec3 at, TriggerQuery t) {
        std::vector<std::string> out;
        for (Collider* c : physics.overlapSphere(at, 1.5f, LayerMask::everything(), t))
            if (!c->isTrigger()) out.push_back(c->gameObject().name());
        return out;
    };
    auto compare = [&](int round) {
        for (float x = -1; x <= 13; x += 0.5f) {
            const Vec3 from{x, 10, 0.5f * std::sin(x)}, down{0, -1, 0};
            const auto hit =
                physics.raycast(from, down, 30, LayerMask::everything(), TriggerQuery::Ignore);
            EXPECT_EQ(hit ? hit->collider->gameObject().name() : "none", nearestSolid(from, down))
                << "round " << round << " x " << x;
            const Vec3 at{x, 0.5f, 0.5f};
            EXPECT_EQ(solidsNear(at, TriggerQuery::Ignore), solidsNear(at, TriggerQuery::Collide))
                << "round " << round << " x " << x;
        }
    };
    for (int round = 0; round < 24; ++round) {
        for (size_t i = 0; i < walkers.size(); ++i) {
            const Vec3 to{2.0f * float(i) + 0.07f * float(round), 0, 0.3f * float(round % 5)};
            if (i % 2)
                walkers[i].root->getComponent<Rigidbody>()->movePosition(to);
            else
                walkers[i].root->transform().setPosition(to);
        }
        const Walker& w = walkers[size_t(round) % walkers.size()];
        switch (round % 6) {
            case 1:
                w.root->transform().setPosition({12, 0, 3});  // a jump across the yard
                break;
            case 2:
                w.part->getComponent<SphereCollider>()->setIsTrigger(true);
                w.sight->getComponent<SphereCollider>()->setIsTrigger(false);
                break;
            case 3:
                w.part->transform().setLocalScale(Vec3(2.5f));
                break;
            case 4:
                w.part->transform().setParent(&walkers[0].root->transform(), false);
                break;
            case 5:
                w.root->getComponent<Rigidbody>()->setIsKinematic(false);
                break;
        }
        compare(round);
        steps(1);
        compare(round);
    }
}

}  // namespace
}  // namespace physics_test
