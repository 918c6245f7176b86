// Navigation costs: building the navmesh of a 40 x 40 m level, one frame of a crowd of 50
// agents, one frame of 200 agents packed into a yard chasing one point, and one path query
// across the level.
#include <fstream>

#include "bench/BenchReport.h"
#include "platform/core/Layers.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"
#include "platform/nav/NavAgent.h"
#include "platform/nav/NavSystem.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"

namespace {

using namespace platform;

// A walled floor of `width` x `depth` m around the origin.
struct Arena {
    World world;
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());
    NavSystem& nav = world.addSubsystem(std::make_unique<NavSystem>());

    Arena(float width, float depth) {
        applyShippedSettings();
        box({0, -0.5f, 0}, {width, 1, depth});
        for (float s : {-1.0f, 1.0f}) {
            box({(width / 2 - 0.5f) * s, 1, 0}, {1, 2, depth});
            box({0, 1, (depth / 2 - 0.5f) * s}, {width, 2, 1});
        }
    }
    // The layer names and the "navigation" block the game starts with.
    void applyShippedSettings() {
        auto read = [](const char* file) {
            std::ifstream in(std::string(VANTOREL_RESOURCES "/Settings/") + file + ".json");
            return Json::parse(in, nullptr, true, true);
        };
        LoadContext ctx("Settings");
        Layers::load(read("Layers"), ctx);
        nav.applySettings(read("Physics")["navigation"], ctx);
    }
    void box(Vec3 at, Vec3 size) {
        GameObject& o = world.createObject("Box");
        o.transform().setPosition(at);
        o.addComponent<BoxCollider>().setSize(size);
    }
};

// 40 x 40 m with a grid of 36 crates and pillars.
struct Level : Arena {
    Level() : Arena(40, 40) {
        for (int i = 0; i < 36; ++i)
            box({-15.0f + 6.0f * float(i % 6), 1, -15.0f + 6.0f * float(i / 6)},
                {1.0f + float(i % 3), 2, 1.5f});
        world.step(1);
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

// The first level's yard packed with 200 agents 0.95 m apart in rows 2 m apart, chasing one
// point as enemies chase the hero: a new path every other frame, a halt within their shooting
// range, and on again once pushed out of it. Most of them end up standing in a jam. With the
// argument 1 those halted turn to face the point every frame, as enemies face their target.
void BM_NavCrowdPacked200(benchmark::State& state) {
    const bool facing = state.range(0) != 0;
    Arena yard(22, 32);
    yard.world.step(1);
    constexpr float kShootingRange = 4.2f;
    const Vec3 chased{0, 0, -4};
    std::vector<NavAgent*> agents;
    for (int k = 0; k < 200; ++k) {
        GameObject& o = yard.world.createObject("Agent");
        o.transform().setPosition({-9.5f + 0.95f * float(k % 20), 0, -2 + 2.0f * float(k / 20)});
        NavAgent& a = o.addComponent<NavAgent>();
        a.speed = 2.5f;
        a.stoppingDistance = kShootingRange;
        agents.push_back(&a);
    }
    yard.world.time().frameDeltaTime = 1.0f / 60;
    int frame = 0;
    auto chase = [&] {
        for (NavAgent* a : agents) {
            if (a->pathPending()) continue;
            const bool inRange = a->hasPath() && a->remainingDistance() < kShootingRange;
            inRange ? a->stop() : a->resume();
            Transform& t = a->transform();
            if (facing && inRange) t.setRotation(lookRotation(chased - t.position()));
            if (frame % 2 == 0) a->setDestination(chased);
        }
        yard.nav.beginFrame(yard.world);
        ++frame;
    };
    for (int i = 0; i < 120; ++i) chase();  // into the jam, as the game's warm-up does
    for (auto _ : state) chase();
}
BENCHMARK(BM_NavCrowdPacked200)->Arg(0)->Arg(1)->Iterations(300)->Unit(benchmark::kMicrosecond);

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
    bench::budget("BM_NavCrowdPacked200/0/iterations:300",
                  {"nav_crowd_frame_200_packed", "ms", 1.5}) &&
    bench::budget("BM_NavCrowdPacked200/1/iterations:300",
                  {"nav_crowd_frame_200_packed_facing", "ms", 1.5}) &&
    bench::budget("BM_NavPathQuery", {"nav_path_query", "us", 50});

}  // namespace

VANTOREL_BENCH_MAIN()
