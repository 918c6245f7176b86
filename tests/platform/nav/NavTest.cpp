#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

using namespace platform;

namespace {

constexpr int kObstacle = 11;

// A 20 x 20 floor (top at y = 0) with a wall across x = 0 from z = -5 to z = 5.
class Nav : public ::testing::Test {
  protected:
    Nav() {
        Layers::reset();
        Layers::setName(kObstacle, "Obstacle");
        NavSettings s;
        s.obstacle = LayerMask{1u << kObstacle};
        nav.setSettings(s);
        level = &world.createObject("Level");
        addBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
        addBox("Wall", {0, 1, 0}, {1, 2, 10}, kObstacle);
    }
    ~Nav() override { Layers::reset(); }

    GameObject& addBox(const char* name, Vec3 at, Vec3 size, int layer) {
        GameObject& o = world.createObject(name, &level->transform());
        o.setLayer(layer);
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
        return o;
    }

    NavAgent& agentAt(Vec3 at, const char* name = "Agent") {
        GameObject& o = world.createObject(name);
        o.transform().setPosition(at);
        return o.addComponent<NavAgent>();
    }

    // An agent that set off from (-6, 0, -6) to (6, 0, 6), round the wall, and was stopped.
    NavAgent& stoppedOnItsWay() {
        NavAgent& a = agentAt({-6, 0, -6});
        world.step(1);
        a.setDestination({6, 0, 6});
        world.step(1);
        a.stop();
        world.step(1);
        return a;
    }

    // Steps until the agent has arrived (or `frames` ran out); true when it did.
    bool walk(NavAgent& a, int frames, float within = 0.3f) {
        for (int i = 0; i < frames; ++i) {
            world.step(1);
            const Vec3 p = a.transform().position();
            // Through the wall would be |x| < half its width plus the agent, inside |z| < 5.
            if (std::abs(p.x) < 0.5f + a.radius * 0.9f && std::abs(p.z) < 5) crossedWall = true;
            if (!a.pathPending() && a.remainingDistance() <= within) return true;
        }
        return false;
    }

    World world;
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());
    NavSystem& nav = world.addSubsystem(std::make_unique<NavSystem>());
    GameObject* level = nullptr;
    bool crossedWall = false;
};

TEST_F(Nav, MeshIsBuiltFromThePlacedLevelAndPathsGoAroundObstacles) {
    world.step(1);
    ASSERT_TRUE(nav.mesh().ready());
    std::vector<Vec3> corners;
    ASSERT_TRUE(nav.mesh().findPath({-5, 0, 0}, {5, 0, 0}, corners));
    ASSERT_GE(corners.size(), 3u);
    EXPECT_TRUE(
        std::any_of(corners.begin(), corners.end(), [](Vec3 c) { return std::abs(c.z) > 5; }));
    // The wall's top is no floor, and the agent radius keeps paths off the walls.
    EXPECT_FALSE(nav.mesh().nearestPoint({0, 2, 0}, {0.2f, 0.2f, 0.2f}));
    EXPECT_FALSE(nav.mesh().nearestPoint({9.9f, 0, 0}, {0.2f, 0.5f, 0.2f}));
}

TEST_F(Nav, AgentWalksAroundTheWallToItsDestination) {
    NavAgent& a = agentAt({-5, 0, 0});
    a.speed = 5;
    world.step(1);
    ASSERT_TRUE(a.setDestination({5, 0, 1}));
    EXPECT_TRUE(walk(a, 600));
    EXPECT_FALSE(crossedWall);
    const Vec3 p = a.transform().position();
    EXPECT_NEAR(p.x, 5, 0.35f);
    EXPECT_NEAR(p.z, 1, 0.35f);
    EXPECT_NEAR(p.y, 0, 0.2f);
}

TEST_F(Nav, PathIsPendingUntilTheNextFrameAndRemainingDistanceFollowsIt) {
    NavAgent& a = agentAt({-5, 0, 0});
    world.step(1);
    EXPECT_FALSE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), 0);  // no destination yet
    a.setDestination({5, 0, 0});
    EXPECT_TRUE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), 0);  // nothing known yet
    world.step(1);
    EXPECT_FALSE(a.pathPending());
    EXPECT_TRUE(a.hasPath());
    const float first = a.remainingDistance();
    EXPECT_GT(first, 10.0f);  // longer than straight through the wall
    EXPECT_LT(first, 20.0f);
    world.step(30);
    EXPECT_LT(a.remainingDistance(), first - 1);
    // A new request keeps the last known distance while it is pending.
    const float before = a.remainingDistance();
    a.setDestination({-5, 0, 0});
    EXPECT_TRUE(a.pathPending());
    EXPECT_EQ(a.remainingDistance(), before);
}

// The length of the path ahead as the debug view draws it, measured afresh.
float lengthAhead(const NavAgent& a) {
    std::vector<Vec3> corners;
    a.pathCorners(corners);
    float total = 0;
    for (size_t i = 1; i < corners.size(); ++i) total += glm::length(corners[i] - corners[i - 1]);
    return total;
}

// The remaining distance is kept while nothing it was measured along changed: each case changes
// one thing (where the agent stands, the path's end, the mesh) and the distance must follow it
// exactly, frame after frame. The change returns what it added, taken away after the case.
TEST_F(Nav, RemainingDistanceFollowsWhateverItWasMeasuredAlong) {
    const struct {
        const char* name;
        std::function<GameObject*(NavAgent&)> change;
        bool changes;
    } cases[] = {
        {"pushed by a newcomer",
         [this](NavAgent&) {
             return &agentAt({-6.2f, 0, -6}, "B").gameObject();
         },
         true},
        {"the same end asked for again",
         [](NavAgent& a) {
             return a.setDestination({6, 0, 6}), nullptr;
         },
         false},
        {"an end moved a little",
         [](NavAgent& a) {
             return a.setDestination({6, 0, 6.5f}), nullptr;
         },
         true},
        {"a longer wall",
         [this](NavAgent&) {
             return &addBox("Long wall", {0, 1, 0}, {1, 2, 16}, kObstacle);
         },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& a = stoppedOnItsWay();
        const float before = a.remainingDistance();
        ASSERT_GT(before, 10.0f);
        GameObject* added = c.change(a);
        bool changed = false;
        for (int i = 0; i < 20; ++i) {
            world.step(1);
            if (a.pathPending()) continue;
            ASSERT_TRUE(a.hasPath());
            EXPECT_FLOAT_EQ(a.remainingDistance(), lengthAhead(a)) << "frame " << i;
            changed = changed || a.remainingDistance() != before;
        }
        EXPECT_EQ(changed, c.changes);
        world.destroy(a.gameObject());
        world.destroy(added);
        world.step(2);
    }
}

// A stopped agent's length is measured only once asked for, yet it must come out as if measured
// at the start of each frame: asked while a new path is pending, it is the length the agent had
// when the frame began; asked once the path is ready, the length as it is then. Between the two,
// each case moves the agent (pushed in the frame by a newcomer, or put elsewhere by code after
// it) or builds its mesh again with a wall in the way.
TEST_F(Nav, AStoppedAgentsDistanceIsTheOneItHadWhenTheFrameBegan) {
    // Each returns what it added, taken away after the case.
    using Change = std::function<GameObject*(NavAgent&)>;
    const Change nothing = [](NavAgent&) -> GameObject* { return nullptr; };
    const struct {
        const char* name;
        Change beforeStep, afterStep;
    } cases[] = {
        {"pushed by a newcomer",
         [this](NavAgent& a) {
             return &agentAt(a.transform().position() + Vec3{0.3f, 0, 0}, "B").gameObject();
         },
         nothing},
        {"put elsewhere by code", nothing,
         [](NavAgent& a) {
             a.transform().setPosition({-6, 0, 2});
             return nullptr;
         }},
        {"its mesh built again", nothing,
         [this](NavAgent&) {
             GameObject* wall = &addBox("Long wall", {0, 1, 0}, {1, 2, 16}, kObstacle);
             nav.rebuild(world);
             return wall;
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& a = stoppedOnItsWay();
        const float atStart = lengthAhead(a);
        GameObject* before = c.beforeStep(a);
        world.step(1);
        GameObject* after = c.afterStep(a);
        a.setDestination({6, 0, 6});
        ASSERT_TRUE(a.pathPending());
        EXPECT_FLOAT_EQ(a.remainingDistance(), atStart);
        world.step(1);
        ASSERT_FALSE(a.pathPending());
        EXPECT_FLOAT_EQ(a.remainingDistance(), lengthAhead(a));
        EXPECT_GT(std::abs(a.remainingDistance() - atStart), 0.01f);
        world.destroy(a.gameObject());
        world.destroy(before);
        world.destroy(after);
        world.step(2);
    }
}

TEST_F(Nav, AgentStopsWithinStoppingDistanceAndKeepsItsPath) {
    NavAgent& a = agentAt({-8, 0, -8});
    a.stoppingDistance = 3;
    world.step(1);
    a.setDestination({-8, 0, 8});
    walk(a, 600, 0);  // runs out of frames: it never gets closer than the stopping distance
    EXPECT_TRUE(a.hasPath());
    EXPECT_LE(a.remainingDistance(), 3.0f);
    EXPECT_GT(a.remainingDistance(), 2.5f);
    EXPECT_LT(glm::length(a.velocity()), 0.05f);
}

// With auto-braking an agent is never faster than lets it stop at its stopping distance
// (v^2 = 2 a d), however far it was when its speed, acceleration or stopping distance changed:
// far from its stop it walks at full speed without its path being measured, so each frame must
// judge "far" by what the agent is now.
TEST_F(Nav, BrakingFollowsTheAgentsSpeedAccelerationAndStopAsTheyAreNow) {
    const struct {
        const char* name;
        float speed, acceleration, stoppingDistance;  // from 5 m short of the destination
    } cases[] = {
        {"faster", 4, 1, 1},
        {"slower to gather speed and to brake", 1.5f, 0.5f, 1},
        {"stopping sooner", 1.5f, 1, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& a = agentAt({-8, 0, -8});
        a.speed = 1.5f;
        a.acceleration = 1;
        a.stoppingDistance = 1;
        world.step(1);
        a.setDestination({-8, 0, 8});
        world.step(1);
        while (a.remainingDistance() > 5) world.step(1);
        a.speed = c.speed;
        a.acceleration = c.acceleration;
        a.stoppingDistance = c.stoppingDistance;
        float last = 0;  // its speed in the frame before it stopped
        for (int i = 0; i < 900 && glm::length(a.velocity()) > 0; ++i) {
            last = glm::length(a.velocity());
            world.step(1);
        }
        EXPECT_LT(last, 0.25f * c.speed);
        EXPECT_NEAR(a.remainingDistance(), c.stoppingDistance, 0.1f);
        world.destroy(a.gameObject());
        world.step(1);
    }
}

// A halted agent steers by nothing and is held still; asked to move again, it sets off from what
// it is now (its place, its path, at rest) and walks to the bit as one that never halted: here
// past the wall's end, measuring its way to a stop short of its destination.
TEST_F(Nav, AHaltedAgentAskedToMoveAgainWalksAsOneThatNeverHalted) {
    const Vec3 from{-1.2f, 0, 4}, to{1.5f, 0, 6.5f};
    auto track = [&](int haltedFrames) {
        NavAgent& a = agentAt(from);
        a.stoppingDistance = 1;
        if (haltedFrames > 0) {
            a.stop();
            a.setDestination(to);
            world.step(haltedFrames);
            a.resume();
        }
        a.setDestination(to);
        std::vector<Vec3> out;
        for (int i = 0; i < 120; ++i) {
            world.step(1);
            out.push_back(a.transform().position());
        }
        world.destroy(a.gameObject());
        world.step(1);
        return out;
    };
    world.step(1);
    const std::vector<Vec3> walked = track(0);
    ASSERT_EQ(walked[walked.size() - 2], walked.back());  // it came to a stop
    EXPECT_EQ(track(4), walked);
}

TEST_F(Nav, StopHaltsAtOnceAndResumeCarriesOn) {
    NavAgent& a = agentAt({-8, 0, -8});
    world.step(1);
    a.setDestination({-8, 0, 8});
    world.step(40);
    a.stop();
    world.step(1);
    const Vec3 held = a.transform().position();
    world.step(30);
    EXPECT_EQ(a.transform().position(), held);
    a.setDestination({-8, 0, 8});  // a new destination does not resume it
    world.step(30);
    EXPECT_EQ(a.transform().position(), held);
    a.resume();
    EXPECT_TRUE(walk(a, 600));
}

TEST_F(Nav, DisabledAgentIgnoresRequestsAndComesBackWithoutAPath) {
    NavAgent& a = agentAt({-8, 0, -8});
    world.step(1);
    a.setDestination({8, 0, -8});
    world.step(10);
    a.setEnabled(false);
    LogCapture logs;
    EXPECT_FALSE(a.setDestination({0, 0, 8}));
    EXPECT_TRUE(logs.contains("Agent"));
    const Vec3 held = a.transform().position();
    world.step(10);
    EXPECT_EQ(a.transform().position(), held);
    a.setEnabled(true);
    world.step(10);
    EXPECT_FALSE(a.hasPath());
    EXPECT_NEAR(glm::length(a.transform().position() - held), 0, 0.01f);
}

TEST_F(Nav, PlacingANewLevelRebuildsTheMesh) {
    world.step(1);
    EXPECT_TRUE(nav.mesh().nearestPoint({0, 0, 8}, {0.2f, 0.5f, 0.2f}));
    world.destroy(*level);
    world.step(1);
    level = &world.createObject("Level 2");
    addBox("Floor", {100, -0.5f, 0}, {10, 1, 10}, 0);
    world.step(1);
    EXPECT_FALSE(nav.mesh().nearestPoint({0, 0, 8}, {0.2f, 0.5f, 0.2f}));
    EXPECT_TRUE(nav.mesh().nearestPoint({100, 0, 0}, {0.2f, 0.5f, 0.2f}));
}

// A crate slides onto the floor across an agent's way, half a metre a frame: the mesh waits
// for it to rest, then takes it in, and the agent asks for its path again and goes round.
TEST_F(Nav, AnObstacleMovedIntoTheWayIsBuiltInOnceItRestsAndTheAgentGoesRound) {
    NavAgent& a = agentAt({-8, 0, -8.5f});
    world.step(1);
    a.setDestination({8, 0, -8.5f});
    GameObject& crate = addBox("Crate", {0, 1, -20}, {2, 2, 2}, kObstacle);  // off the floor
    world.step(1);
    for (int i = 1; i <= 23; ++i) {
        crate.transform().setPosition({0, 1, -20 + 0.5f * float(i)});
        world.step(1);
        if (i == 21) {
            EXPECT_TRUE(nav.mesh().nearestPoint({0, 0, -9.5f}, {0.1f, 0.5f, 0.1f}))
                << "built while the crate was still moving";
        }
    }
    world.step(3);  // the physics step takes the last move, the next one finds it at rest
    EXPECT_FALSE(nav.mesh().nearestPoint({0, 0, -8.5f}, {0.1f, 0.5f, 0.1f}));
    bool throughCrate = false;
    for (int i = 0; i < 600 && !(!a.pathPending() && a.remainingDistance() < 0.3f); ++i) {
        world.step(1);
        const Vec3 p = a.transform().position();
        if (std::abs(p.x) < 1 + a.radius * 0.9f && std::abs(p.z + 8.5f) < 1 + a.radius * 0.9f)
            throughCrate = true;
    }
    EXPECT_FALSE(throughCrate);
    EXPECT_LT(a.remainingDistance(), 0.3f);
}

// Agents asking in one frame for the same point and for different ones, then again for where
// their paths ended; a crate then covers one point, and the paths asked for again on the new mesh
// end beside it.
TEST_F(Nav, EachPathEndsAtItsOwnDestinationOnTheMeshAsItIsNow) {
    NavAgent& a = agentAt({-8, 0, -8}, "A");
    NavAgent& b = agentAt({-8, 0, 8}, "B");
    NavAgent& c = agentAt({8, 0, 8}, "C");
    world.step(1);
    const Vec3 p{5, 0, 8}, q{5, 0, -8};
    auto flatGap = [](Vec3 u, Vec3 v) { return glm::length(Vec2(u.x - v.x, u.z - v.z)); };
    a.setDestination(p);
    b.setDestination(q);
    c.setDestination(p);
    world.step(1);
    EXPECT_LT(flatGap(a.destination(), p), 0.05f);
    EXPECT_LT(flatGap(b.destination(), q), 0.05f);
    EXPECT_LT(flatGap(c.destination(), p), 0.05f);
    for (NavAgent* n : {&a, &b, &c}) n->setDestination(n->destination());
    world.step(1);
    addBox("Crate", {5, 1, 8}, {2, 2, 2}, kObstacle);
    world.step(2);  // built in, and the paths asked for again
    for (NavAgent* n : {&a, &c}) {
        SCOPED_TRACE(n->gameObject().name());
        ASSERT_TRUE(n->hasPath());
        EXPECT_GT(flatGap(n->destination(), p), 1.4f);  // off the crate, less the agent radius
        EXPECT_LT(flatGap(n->destination(), p), 2.3f);
    }
    EXPECT_LT(flatGap(b.destination(), q), 0.05f);
}

TEST_F(Nav, UnreachableDestinationLeadsAsNearAsPossible) {
    addBox("Island", {0, -0.5f, 30}, {4, 1, 4}, 0);
    NavAgent& a = agentAt({0, 0, -8});
    a.speed = 6;
    world.step(1);
    a.setDestination({0, 0, 30});
    world.step(1);
    EXPECT_TRUE(a.hasPath());
    EXPECT_NEAR(a.destination().z, 9.5f, 0.3f);  // the floor's edge, less the agent radius
    EXPECT_TRUE(walk(a, 600));
}

TEST_F(Nav, WarpPlacesTheAgentOnTheMeshAndDropsItsPath) {
    NavAgent& a = agentAt({-8, 0, -8});
    world.step(1);
    a.setDestination({8, 0, 8});
    world.step(5);
    EXPECT_TRUE(a.warp({5, 3, 5}));
    EXPECT_NEAR(a.transform().position().y, 0, 0.2f);
    EXPECT_FALSE(a.hasPath());
    EXPECT_FALSE(a.warp({50, 0, 50}));
}

// A walks across the floor towards B's start; B walks the other way, or stands just off A's
// line (a standing agent steers no more, but the walker still goes round it).
TEST_F(Nav, AgentsCrossingPathsKeepApart) {
    const struct {
        const char* name;
        Vec3 bStart;
        bool bWalks;
    } cases[] = {{"both walk", {8, 0, 7}, true}, {"one stands", {0, 0, 7.3}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& a = agentAt({-8, 0, 7}, "A");
        NavAgent& b = agentAt(c.bStart, "B");
        world.step(1);
        a.setDestination({8, 0, 7});
        if (c.bWalks) b.setDestination({-8, 0, 7});
        float closest = 100;
        for (int i = 0; i < 400; ++i) {
            world.step(1);
            closest =
                std::min(closest, glm::length(a.transform().position() - b.transform().position()));
        }
        EXPECT_GT(closest, (a.radius + b.radius) * 0.8f);
        EXPECT_LT(a.remainingDistance(), 0.5f);
        if (c.bWalks) {
            EXPECT_LT(b.remainingDistance(), 0.5f);
        }
        world.destroy(a.gameObject());
        world.destroy(b.gameObject());
        world.step(1);
    }
}

// Standing agents steer no more, but the crowd still pushes apart those that overlap.
TEST_F(Nav, StandingAgentsPlacedOnTopOfEachOtherArePushedApart) {
    NavAgent& a = agentAt({-6, 0, 7}, "A");
    NavAgent& b = agentAt({-5.7f, 0, 7}, "B");
    world.step(60);
    const Vec3 gap = a.transform().position() - b.transform().position();
    EXPECT_GT(glm::length(Vec2(gap.x, gap.z)), (a.radius + b.radius) * 0.9f);
}

// The crowd writes an object's place only when its agent moved or turned; an object moved by
// code takes its agent along and stays where it was put.
TEST_F(Nav, AnAgentAtRestLeavesItsObjectAloneAndFollowsCodeThatMovesIt) {
    NavAgent& a = agentAt({-8, 0, -8});
    world.step(2);
    const uint64_t resting = a.transform().version();
    world.step(10);
    EXPECT_EQ(a.transform().version(), resting);
    a.transform().setPosition({-6, 0, -7});
    world.step(10);
    const Vec3 at = a.transform().position();
    EXPECT_NEAR(glm::length(Vec2(at.x, at.z) - Vec2(-6, -7)), 0, 0.01f);
    a.setDestination({-8, 0, -8});  // and walks back from there
    EXPECT_TRUE(walk(a, 600));
}

// Code that only turns an agent's object (an enemy facing its target) leaves the agent as it is:
// one walking keeps its speed and arrives, one standing stays put and keeps the turn.
TEST_F(Nav, AnAgentWhoseObjectCodeTurnsKeepsItsWayAndItsPlace) {
    NavAgent& walker = agentAt({-8, 0, -8}, "Walker");
    NavAgent& stander = agentAt({8, 0, -8}, "Stander");
    world.step(1);
    walker.setDestination({-8, 0, 8});
    const Vec3 held = stander.transform().position();
    const Quat faceX = lookRotation({1, 0, 0});
    bool arrived = false;
    for (int i = 0; i < 600 && !arrived; ++i) {
        walker.transform().setRotation(faceX);
        stander.transform().setRotation(faceX);
        world.step(1);
        arrived = !walker.pathPending() && walker.remainingDistance() <= 0.3f;
    }
    EXPECT_TRUE(arrived);
    EXPECT_EQ(stander.transform().position(), held);
    EXPECT_LT(angle(stander.transform().rotation(), faceX), 1e-3f);
}

// The crowd orders its agents by slot, and an agent entering takes the first free one: an
// object turned while a slot ahead of its agent is free enters again (from rest) as it always
// did, so the crowd keeps the order it had; otherwise it keeps its speed.
TEST_F(Nav, ATurnedAgentEntersAgainOnlyIntoAFreeSlotAheadOfIt) {
    const struct {
        const char* name;
        bool freeAhead;
    } cases[] = {{"no slot ahead free", false}, {"a slot ahead freed", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NavAgent& first = agentAt({8, 0, 8}, "First");
        NavAgent& walker = agentAt({-8, 0, -8}, "Walker");
        world.step(1);
        walker.setDestination({-8, 0, 8});
        world.step(30);
        const float speed = glm::length(walker.velocity());
        ASSERT_GT(speed, 2.0f);
        if (c.freeAhead) first.setEnabled(false);
        walker.transform().setRotation(lookRotation({1, 0, 0}));
        world.step(1);
        if (c.freeAhead)
            EXPECT_LT(glm::length(walker.velocity()), walker.acceleration / 60 + 0.01f);
        else
            EXPECT_GT(glm::length(walker.velocity()), speed - 0.01f);
        world.destroy(first.gameObject());
        world.destroy(walker.gameObject());
        world.step(1);
    }
}

TEST_F(Nav, WithoutAMeshARequestEndsAtOnceWithoutAPath) {
    world.destroy(*level);
    world.step(2);  // gone at the end of the first frame, the mesh with it at the next
    ASSERT_FALSE(nav.mesh().ready());
    NavAgent& a = agentAt({0, 0, 0});
    LogCapture logs;
    EXPECT_TRUE(a.setDestination({5, 0, 5}));
    world.step(1);
    EXPECT_FALSE(a.pathPending());
    EXPECT_FALSE(a.hasPath());
    EXPECT_EQ(a.remainingDistance(), 0);
    EXPECT_TRUE(logs.contains("no navmesh"));
}

TEST_F(Nav, AgentTurnsTowardsItsMotionNoFasterThanItsAngularSpeed) {
    NavAgent& a = agentAt({-8, 0, -8});  // facing +z
    a.angularSpeed = 90;
    world.step(1);
    a.setDestination({8, 0, -8});  // along +x: a quarter turn
    float previous = 0;
    for (int i = 0; i < 70; ++i) {
        world.step(1);
        const float turned = angle(a.transform().forward(), {0, 0, 1});
        EXPECT_LE(turned - previous, 90.0f / 60 + 0.01f);
        previous = turned;
    }
    EXPECT_NEAR(angle(a.transform().forward(), {1, 0, 0}), 0,
                2.0f);  // a quarter turn takes a second
}

TEST_F(Nav, DebugLinesShowTheMeshAndEachPathAhead) {
    NavAgent& a = agentAt({-5, 0, 0});
    world.step(1);
    std::vector<DebugLine> meshOnly;
    nav.debugLines(meshOnly);
    EXPECT_GT(meshOnly.size(), 8u);
    a.setDestination({5, 0, 0});
    world.step(1);
    std::vector<DebugLine> withPath;
    nav.debugLines(withPath);
    std::vector<Vec3> corners;
    a.pathCorners(corners);
    ASSERT_GE(corners.size(), 3u);  // around the wall
    EXPECT_EQ(withPath.size(), meshOnly.size() + corners.size() - 1);
    EXPECT_EQ(withPath.back().to, corners.back());
}

TEST_F(Nav, BadSettingsAreLoggedAndReplaced) {
    LogCapture logs;
    LoadContext ctx("Settings/Physics.json");
    nav.applySettings(
        Json::parse(
            R"({"agentRadius": -1, "cellSize": 0, "avoidanceDepth": 0, "avoidanceRings": 3,
                "obstacle": ["Obstacle"]})"),
        ctx);
    EXPECT_FLOAT_EQ(nav.settings().agentRadius, NavSettings{}.agentRadius);
    EXPECT_FLOAT_EQ(nav.settings().cellSize, NavSettings{}.cellSize);
    EXPECT_EQ(nav.settings().avoidanceDepth, NavSettings{}.avoidanceDepth);
    EXPECT_EQ(nav.settings().avoidanceRings, 3);
    EXPECT_EQ(nav.settings().obstacle.bits, 1u << kObstacle);
    EXPECT_TRUE(logs.contains("Settings/Physics.json"));
    for (const char* field : {"agentRadius", "cellSize", "avoidanceDepth"})
        EXPECT_TRUE(logs.contains(field)) << field;
}

}  // namespace

// Geometry Recast cannot grid is refused with a line, and the mesh stays empty.
TEST_F(Nav, DegenerateOrOversizedLevelsBuildNoMeshAndSaySo) {
    struct Case {
        Vec3 at, size;
        const char* line;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, "spans 0 x 0 cells of 0.2 m (nothing to walk on)"},
        {{0, 0, 0}, {0, 1, 30}, "spans 0 x 150 cells of 0.2 m (nothing to walk on)"},
        {{0, -0.5f, 0}, {1e6f, 1, 1e6f}, "reaches past 100000 m from the origin"},
        {{0, -0.5f, 0},
         {1e4f, 1, 1e4f},
         "spans 50000 x 50000 cells of 0.2 m (more than 2048 x 2048)"},
        {{1e7f, 0, 0}, {20, 1, 20}, "reaches past 100000 m from the origin"},
    };
    for (const Case& c : cases) {
        world.destroyImmediate(*level);
        level = &world.createObject("Level");
        addBox("Floor", c.at, c.size, 0);
        LogCapture log;
        world.step(1);
        EXPECT_EQ(log.count(std::string("NavMesh: the level's ") +
                            (c.line[0] == 's' ? "walkable geometry " : "geometry ") + c.line),
                  1)
            << c.line << (log.lines().empty() ? "" : "\ngot: " + log.lines().front());
        EXPECT_FALSE(nav.mesh().nearestPoint(c.at, {1, 1, 1}));
    }
    world.destroyImmediate(*level);
    level = &world.createObject("Level");
    addBox("Floor", {0, -0.5f, 0}, {20, 1, 20}, 0);
    world.step(1);
    EXPECT_TRUE(nav.mesh().nearestPoint({0, 0, 8}, {0.2f, 0.5f, 0.2f}))
        << "a sound level builds again";
}
