#include "platform/nav/NavSystem.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavGeometry.h"
#include "platform/nav/internal/NavImpl.h"
#include "platform/physics/PhysicsWorld.h"

namespace platform {

using nav::AgentProxy;

namespace {

Vec3 toVec(const float* p) {
    return {p[0], p[1], p[2]};
}

bool sameBits(const float* a, const float* b, size_t n) {
    return std::memcmp(a, b, n * sizeof(float)) == 0;
}

dtCrowdAgentParams paramsFor(const NavAgent& a, const NavSettings& s) {
    dtCrowdAgentParams p{};
    p.radius = a.radius;
    p.height = a.height;
    p.maxAcceleration = a.acceleration;
    p.maxSpeed = a.speed;
    p.collisionQueryRange = a.radius * s.avoidanceRange;
    p.pathOptimizationRange = a.radius * 30;
    p.separationWeight = 2;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION |
                    DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
    return p;
}

// A halted agent asks for no avoidance or separation: both would only scale its zero speed, and
// sampling velocities is the crowd's dearest step (most of a crowd stands and shoots). Others
// still push it aside, so it looks for neighbours (and walls) only as far as one can touch it;
// the crowd takes agents up to twice the navmesh's radius.
void holdStill(dtCrowdAgentParams& p, const NavSettings& s) {
    p.maxSpeed = 0;
    p.updateFlags &= ~(DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION);
    p.collisionQueryRange = std::min(p.collisionQueryRange, p.radius + 2 * s.agentRadius);
}

// Turns `current` towards the direction of motion by at most `maxDegrees`.
Quat turnTowards(Quat current, Vec3 velocity, float maxDegrees) {
    const Vec3 flat{velocity.x, 0, velocity.z};
    if (glm::dot(flat, flat) < 1e-4f) return current;
    const Quat wanted = lookRotation(flat);
    const float gap = angle(current, wanted);
    if (gap <= maxDegrees || gap < 1e-3f) return wanted;
    return slerp(current, wanted, maxDegrees / gap);
}

}  // namespace

bool nav::PathMeasure::matches(const float* pos, const dtPathCorridor& c) const {
    return valid && sameBits(from, pos, 3) && sameBits(to, c.getTarget(), 3) &&
           std::equal(polys.begin(), polys.end(), c.getPath(), c.getPath() + c.getPathCount());
}

void nav::PathMeasure::take(const float* pos, const dtPathCorridor& c) {
    dtVcopy(from, pos);
    dtVcopy(to, c.getTarget());
    polys.assign(c.getPath(), c.getPath() + c.getPathCount());
    valid = true;
    due = true;
}

// ---- The crowd -------------------------------------------------------------------------------

bool NavSystem::Impl::rebuild(World& world) {
    PhysicsWorld* physics = PhysicsWorld::of(world);
    if (!physics) return false;
    for (auto& a : agents) settledRemaining(*a);  // along polygons of the mesh about to go
    seenStaticVersion = physics->staticGeometryVersion();
    built = NavGeometry::digest(*physics, settings);
    meshBehind = false;
    snappedEnd = {};
    const bool ready = mesh.build(NavGeometry::gather(*physics, settings), settings);
    resetCrowd();
    return ready;
}

// Colliders that come or go (a level placed or cleared) are built in at once. One that moves
// (a door swinging open) is built in once it has rested for a physics step, not at each step
// of its way: a build takes milliseconds, and a mesh of the door half open helps no one.
void NavSystem::Impl::followStaticGeometry(World& world) {
    PhysicsWorld* physics = PhysicsWorld::of(world);
    if (!physics) return;
    const double step = world.time().fixedTime;
    if (physics->staticGeometryVersion() != seenStaticVersion) {
        seenStaticVersion = physics->staticGeometryVersion();
        const NavGeometry::Digest now = NavGeometry::digest(*physics, settings);
        if (now.members != built.members) {
            rebuild(world);
            return;
        }
        meshBehind = now.poses != built.poses;
        movedAtStep = step;
    } else if (meshBehind && step != movedAtStep) {
        rebuild(world);
    }
}

void NavSystem::Impl::resetCrowd() {
    for (auto& a : agents) {
        a->index = -1;
        a->pending = a->pending || a->hasPath;  // paths on the old mesh are asked for again
        a->hasPath = false;
        a->measured.valid = false;  // polygon ids of the old mesh may come again
    }
    crowd.reset();
    takenBelow = 0;
    if (!mesh.ready()) return;
    crowd.reset(dtAllocCrowd());
    crowd->init(settings.maxAgents, settings.agentRadius * 2, mesh.impl().mesh.get());
    // Detour clamps divisions and rings to its pattern's size; the depth is a loop count.
    dtObstacleAvoidanceParams avoid = *crowd->getObstacleAvoidanceParams(0);
    avoid.adaptiveDivs = uint8_t(std::min(settings.avoidanceDivisions, DT_MAX_PATTERN_DIVS));
    avoid.adaptiveRings = uint8_t(std::min(settings.avoidanceRings, DT_MAX_PATTERN_RINGS));
    avoid.adaptiveDepth = uint8_t(std::min(settings.avoidanceDepth, 255));
    crowd->setObstacleAvoidanceParams(0, &avoid);
}

void NavSystem::Impl::enterCrowd(AgentProxy& a) {
    if (!crowd || a.index >= 0) return;
    const Vec3 at = a.agent->transform().position();
    const dtCrowdAgentParams params = paramsFor(*a.agent, settings);
    a.index = crowd->addAgent(&at.x, &params);
    a.placedAt = Vec3{NAN};  // the crowd may have moved it onto the mesh
    if (a.index < 0 && !fullLogged) {
        logf("NavSystem: the crowd is full ({} agents); raise maxAgents", settings.maxAgents);
        fullLogged = true;
    }
}

void NavSystem::Impl::leaveCrowd(AgentProxy& a) {
    if (crowd && a.index >= 0) {
        crowd->removeAgent(a.index);
        takenBelow = std::min(takenBelow, a.index);
    }
    a.index = -1;
}

int NavSystem::Impl::firstFreeSlot() {
    while (takenBelow < crowd->getAgentCount() && crowd->getAgent(takenBelow)->active) ++takenBelow;
    return takenBelow;
}

const dtCrowdAgent* NavSystem::Impl::crowdAgent(const AgentProxy& a) const {
    return crowd && a.index >= 0 ? crowd->getAgent(a.index) : nullptr;
}

// An object moved by code (placed, tweened) takes its agent along and asks for its path again.
// One that code only turned (an enemy facing its target) keeps its agent as it is, unless the
// crowd has a free slot ahead of it: entering again would take that slot, and the crowd's order
// of agents settles its ties, so the crowd moves as it always did.
void NavSystem::Impl::followMovedObject(AgentProxy& a) {
    const Transform& t = a.agent->transform();
    if (t.version() == a.seenVersion) return;
    a.seenVersion = t.version();
    if (t.position() == a.placedAt && firstFreeSlot() > a.index) return;
    leaveCrowd(a);
    enterCrowd(a);
    if (a.hasPath) a.pending = true;
}

void NavSystem::Impl::refuseWithoutMesh(AgentProxy& a) {
    if (!a.pending) return;
    a.pending = false;
    logf("{}: no path to ({}, {}, {}): there is no navmesh (no walkable static colliders)",
         a.agent->displayName(), a.target.x, a.target.y, a.target.z);
}

dtPolyRef NavSystem::Impl::snapEnd(Vec3 target, Vec3 reach, Vec3& at) {
    SnappedEnd& s = snappedEnd;
    if (!sameBits(&s.target.x, &target.x, 3) || !sameBits(&s.reach.x, &reach.x, 3)) {
        s.at = Vec3{0};
        s.ref = mesh.impl().nearest(&target.x, &reach.x, &s.at.x);
        s.target = target;
        s.reach = reach;
    }
    at = s.at;
    return s.ref;
}

void NavSystem::Impl::computePath(AgentProxy& a) {
    if (!a.pending || !mesh.ready()) return;
    a.pending = false;
    a.hasPath = false;
    dtCrowdAgent* ag = a.index >= 0 ? crowd->getEditableAgent(a.index) : nullptr;
    const NavMesh::Impl& m = mesh.impl();
    const Vec3 reach{settings.agentRadius * 4, settings.agentHeight * 2, settings.agentRadius * 4};
    Vec3 end{0};
    const dtPolyRef endRef = snapEnd(a.target, reach, end);
    const dtPolyRef startRef = ag ? ag->corridor.getFirstPoly() : 0;
    if (!startRef || !endRef) {
        logf("{}: no path to ({}, {}, {}): {} is off the navmesh", a.agent->displayName(),
             a.target.x, a.target.y, a.target.z, startRef ? "the destination" : "the agent");
        return;
    }
    dtPolyRef path[nav::kMaxPathPolys];
    int count = 0;
    m.query->findPath(startRef, endRef, ag->npos, &end.x, &m.filter, path, &count,
                      nav::kMaxPathPolys);
    if (count == 0) return;
    // Out of reach: the agent goes as near as it can.
    if (path[count - 1] != endRef)
        m.query->closestPointOnPoly(path[count - 1], &a.target.x, &end.x, nullptr);
    // The crowd would search for the path over several frames; we hand it the finished one so
    // the path is ready the frame after it was asked for.
    ag->corridor.reset(startRef, ag->npos);
    ag->corridor.setCorridor(&end.x, path, count);
    ag->targetState = DT_CROWDAGENT_TARGET_VALID;
    ag->targetRef = path[count - 1];
    dtVcopy(ag->targetPos, &end.x);
    ag->targetReplan = false;
    ag->targetReplanTime = 0;
    ag->partial = path[count - 1] != endRef;
    a.target = end;
    a.hasPath = true;
}

// Speed for this frame: none when stopped or arrived; with auto-braking, no faster than what
// still lets it stop at the stopping distance (v^2 = 2 a d). The walls a halted agent gathered
// are too few to steer by (see holdStill): they are gathered again when it sets off.
void NavSystem::Impl::steer(AgentProxy& a) {
    dtCrowdAgent* ag = a.index >= 0 ? crowd->getEditableAgent(a.index) : nullptr;
    if (!ag) return;
    const NavAgent& agent = *a.agent;
    dtCrowdAgentParams p = paramsFor(agent, settings);
    const bool stopped = agent.stopped();
    if (stopped && a.hasPath) noteRemaining(a);  // its length decides nothing here
    const float ahead = a.hasPath && !stopped ? aheadOfStop(a, *ag) : 0;
    const bool halt = stopped || (a.hasPath && ahead <= 0) || (!a.hasPath && !a.pending);
    if (halt) {
        holdStill(p, settings);
        dtVset(ag->vel, 0, 0, 0);
    } else {
        if (a.halted) ag->boundary.reset();
        if (agent.autoBraking && a.hasPath)
            p.maxSpeed = std::min(agent.speed, std::sqrt(2 * agent.acceleration * ahead));
    }
    a.halted = halt;
    crowd->updateAgentParameters(a.index, &p);
}

// The path still ahead of the stopping distance or, while the path is not measured yet, a shorter
// figure when that one already asks for full speed: the straight line to the path's end, which no
// path along the mesh is shorter than (less a margin for rounding). Most walkers are far from
// their stop, and measuring the path is the dearer part of steering them. (The straight path has
// a corner at each polygon at most: with one polygon fewer than it holds, none is cut off.)
float NavSystem::Impl::aheadOfStop(const AgentProxy& a, const dtCrowdAgent& ag) const {
    const NavAgent& agent = *a.agent;
    noteRemaining(a);
    if (a.measured.due && !a.pending && ag.corridor.getPathCount() < nav::kMaxPathPolys) {
        const float straight = dtVdist2D(ag.npos, ag.corridor.getTarget()) * (1 - 1e-4f) - 1e-3f;
        const float least = straight - agent.stoppingDistance;
        const bool brakes =
            agent.autoBraking &&
            !(agent.acceleration > 0 && std::sqrt(2 * agent.acceleration * least) >= agent.speed);
        if (least > 0 && !brakes) return least;
    }
    return settledRemaining(a) - agent.stoppingDistance;
}

// An agent that neither moved nor turned leaves its object alone: writing the same place would
// mark the object and everything under it changed (its bones, its bar, its colliders).
void NavSystem::Impl::place(AgentProxy& a, float dt) {
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag) return;
    Transform& t = a.agent->transform();
    const Quat current = t.rotation();
    const Quat turned = turnTowards(current, toVec(ag->vel), a.agent->angularSpeed * dt);
    const Vec3 at = toVec(ag->npos);
    if (at == a.placedAt && turned == current) return;
    t.setPositionAndRotation(at, turned);
    a.placedAt = at;
    a.seenVersion = t.version();
}

// Most agents stand, or ask for the same path again: what was measured is reused until the
// agent, its path's end or its polygons change.
float NavSystem::Impl::remainingDistance(const AgentProxy& a) const {
    noteRemaining(a);
    return settledRemaining(a);
}

void NavSystem::Impl::noteRemaining(const AgentProxy& a) const {
    if (a.pending) return;
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag || !a.hasPath || !mesh.ready()) {
        a.measured.due = false;
        a.remaining = 0;
    } else if (!a.measured.matches(ag->npos, ag->corridor)) {
        a.measured.take(ag->npos, ag->corridor);
    }
}

float NavSystem::Impl::settledRemaining(const AgentProxy& a) const {
    nav::PathMeasure& m = a.measured;
    if (!m.due) return a.remaining;
    m.due = false;
    float pts[nav::kMaxPathPolys * 3];
    const int n =
        straightPath(m.from, m.to, m.polys.data(), int(m.polys.size()), pts, nav::kMaxPathPolys);
    float total = 0;
    for (int i = 1; i < n; ++i) total += dtVdist(&pts[3 * (i - 1)], &pts[3 * i]);
    return a.remaining = total;
}

int NavSystem::Impl::corners(const AgentProxy& a, float* out, int max) const {
    const dtCrowdAgent* ag = crowdAgent(a);
    if (!ag || !a.hasPath || !mesh.ready()) return 0;
    const dtPathCorridor& c = ag->corridor;
    return straightPath(ag->npos, c.getTarget(), c.getPath(), c.getPathCount(), out, max);
}

int NavSystem::Impl::straightPath(const float* from, const float* to, const dtPolyRef* polys,
                                  int count, float* out, int max) const {
    int n = 0;
    mesh.impl().query->findStraightPath(from, to, polys, count, out, nullptr, nullptr, &n, max);
    return n;
}

// ---- The subsystem ---------------------------------------------------------------------------

NavSystem::NavSystem() : impl_(std::make_unique<Impl>()) {}
NavSystem::~NavSystem() = default;

NavSystem* NavSystem::of(World& world) {
    if (auto* n = world.service<NavSystem>()) return n;
    static const World* warned = nullptr;
    if (warned != &world) {
        warned = &world;
        log("Navigation: no NavSystem was added to this world; agents stay where they are");
    }
    return nullptr;
}

const NavSettings& NavSystem::settings() const {
    return impl_->settings;
}
void NavSystem::setSettings(const NavSettings& s) {
    impl_->settings = s;
}

void NavSystem::applySettings(const Json& j, LoadContext& ctx) {
    NavSettings s = impl_->settings;
    readRecordFields(NavSettings::fields(), &s, j, ctx);
    s.check(ctx);
    impl_->settings = s;
}

bool NavSystem::rebuild(World& world) {
    return impl_->rebuild(world);
}
const NavMesh& NavSystem::mesh() const {
    return impl_->mesh;
}

void NavSystem::beginFrame(World& world) {
    Impl& m = *impl_;
    m.followStaticGeometry(world);
    if (!m.crowd) {
        for (auto& a : m.agents) m.refuseWithoutMesh(*a);
        return;
    }
    const float dt = world.time().frameDeltaTime;
    for (auto& a : m.agents) {
        m.enterCrowd(*a);
        m.followMovedObject(*a);
        m.computePath(*a);
        m.steer(*a);
    }
    if (dt > 0) m.crowd->update(dt, nullptr);
    for (auto& a : m.agents) m.place(*a, dt);
}

void NavSystem::debugLines(std::vector<DebugLine>& out) const {
    impl_->mesh.debugLines(out);
    constexpr Color kPath{1.0f, 0.4f, 0.8f, 1};
    float pts[nav::kMaxPathPolys * 3];
    for (const auto& a : impl_->agents) {
        const int n = impl_->corners(*a, pts, nav::kMaxPathPolys);
        for (int i = 1; i < n; ++i)
            out.push_back({toVec(&pts[3 * (i - 1)]), toVec(&pts[3 * i]), kPath});
    }
}

void NavSystem::add(NavAgent& agent) {
    auto a = std::make_unique<AgentProxy>();
    a->agent = &agent;
    a->seenVersion = agent.transform().version();
    agent.proxy_ = a.get();
    impl_->enterCrowd(*a);
    impl_->agents.push_back(std::move(a));
}

void NavSystem::remove(NavAgent& agent) {
    impl_->leaveCrowd(*agent.proxy_);
    std::erase_if(impl_->agents, [&](const auto& a) { return a.get() == agent.proxy_; });
    agent.proxy_ = nullptr;
}

}  // namespace platform
