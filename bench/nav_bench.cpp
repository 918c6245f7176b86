// Navigation costs: building the navmesh of a 40 x 40 m level, one frame of a crowd of 50
// agents, and one path query across the level.
#include "bench/BenchReport.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace platform;

// A floor with outer walls and a grid of 36 crates and pillars.
struct Level {
    World world;
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());
    NavSystem& nav = world.addSubsystem(std::make_unique<NavSystem>());

    Level() {
        box({0, -0.5f, 0}, {40, 1, 40});
        for (float s : {-1.0f, 1.0f}) {
            box({19.5f * s, 1, 0}, {1, 2, 40});
            box({0, 1, 19.5f * s}, {40, 2, 1});
        }
        for (int i = 0; i < 36; ++i)
            box({-15.0f + 6.0f * float(i % 6), 1, -15.0f + 6.0f * float(i / 6)},
                {1.0f + float(i % 3), 2, 1.5f});
        world.step(1);
    }
    void box(Vec3 at, Vec3 size) {
        GameObject& o = world.createObject("Box");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
    }
};

Vec3 randomPoint() {
    return {Random::range(-17.0f, 17.0f), 0, Random::range(-17.0f, 17.0f)};
}

void BM_NavBuild40x40(benchmark::State& state) {
    Level level;
    for (auto _ : state) benchmark::DoNotOptimize(level.nav.rebuild(level.world));
    state.counters["polygons"] = level.nav.mesh().polygonCount();
}
BENCHMARK(BM_NavBuild40x40)->Unit(benchmark::kMillisecond);

// Agents that reach their goal pick a new one, so the crowd keeps walking and asking for paths.
void BM_NavCrowdFrame50(benchmark::State& state) {
    Level level;
    Random::initState(7);
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = level.world.createObject("Agent");
        o.transform().setPosition(randomPoint());
        agents.push_back(&o.addComponent<NavAgent>());
    }
    level.world.time().frameDeltaTime = 1.0f / 60;
    for (auto _ : state) {
        for (NavAgent* a : agents)
            if (!a->pathPending() && a->remainingDistance() < 0.5f)
                a->setDestination(randomPoint());
        level.nav.beginFrame(level.world);
    }
}
BENCHMARK(BM_NavCrowdFrame50)->Unit(benchmark::kMicrosecond);

void BM_NavPathQuery(benchmark::State& state) {
    Level level;
    std::vector<Vec3> corners;
    for (auto _ : state) {
        level.nav.mesh().findPath({-17, 0, -17}, {17, 0, 17}, corners);
        benchmark::DoNotOptimize(corners.data());
    }
    state.counters["corners"] = double(corners.size());
}
BENCHMARK(BM_NavPathQuery)->Unit(benchmark::kMicrosecond);

const bool budgets =
    bench::budget("BM_NavBuild40x40", {"nav_build_40x40", "ms", 50}) &&
    bench::budget("BM_NavCrowdFrame50", {"nav_crowd_frame_50_agents", "ms", 0.5}) &&
    bench::budget("BM_NavPathQuery", {"nav_path_query", "us", 50});

}  // namespace

VANTOREL_BENCH_MAIN()
