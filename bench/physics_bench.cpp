// Physics costs: one fixed step with its contact reports for a busy level, what that step
// allocates once the level is in a steady state, view rays through a crowd of sight volumes, and
// the steps of that crowd shuffling about.
#include <cmath>
#include <utility>

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/core/Layers.h"
#include "platform/core/World.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/SphereCollider.h"

namespace {

long g_reports = 0;  // contact callbacks delivered, to show the step is busy

using namespace platform;

// Counts the reports it gets, as a game component would react to them.
class Counter : public Component {
  public:
    const TypeInfo& typeInfo() const override { return Component::type(); }
    void onTriggerEnter(Collider&) override { ++g_reports; }
    void onTriggerStay(Collider&) override { ++g_reports; }
    void onTriggerExit(Collider&) override { ++g_reports; }
    void onCollisionEnter(const Collision&) override { ++g_reports; }
};

GameObject& boxAt(World& w, Vec3 at, Vec3 size, bool trigger) {
    GameObject& o = w.createObject("Box");
    o.transform().setPosition(at);
    auto& c = o.addComponent<BoxCollider>();
    c.setSize(size);
    c.setIsTrigger(trigger);
    o.addComponent<Counter>();
    return o;
}

// A 40 x 40 m level: floor, outer walls, 20 trigger volumes, 200 crates falling and settling
// and 500 bullets (small dynamic triggers without gravity) crossing it back and forth.
struct BusyLevel {
    World world;
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());
    std::vector<Rigidbody*> bullets;

    BusyLevel() {
        boxAt(world, {0, -0.5f, 0}, {40, 1, 40}, false);
        for (float s : {-1.0f, 1.0f}) {
            boxAt(world, {20 * s, 1, 0}, {1, 2, 40}, false);
            boxAt(world, {0, 1, 20 * s}, {40, 2, 1}, false);
        }
        for (int i = 0; i < 20; ++i)
            boxAt(world, {-15.0f + 1.5f * float(i), 1, 0}, {1, 2, 30}, true);
        for (int i = 0; i < 200; ++i) {
            GameObject& crate =
                boxAt(world, {-14.0f + float(i % 20) * 1.4f, 0.5f + float(i / 20) * 1.2f, 8},
                      {1, 1, 1}, false);
            crate.addComponent<Rigidbody>();
        }
        for (int i = 0; i < 500; ++i) {
            GameObject& b = world.createObject("Bullet");
            b.transform().setPosition(
                {-18.0f + float(i % 25) * 1.4f, 1, -18.0f + float(i / 25) * 0.8f});
            auto& c = b.addComponent<SphereCollider>();
            c.setRadius(0.1f);
            c.setIsTrigger(true);
            auto& rb = b.addComponent<Rigidbody>();
            rb.setUseGravity(false);
            rb.setVelocity({i % 2 ? 12.0f : -12.0f, 0, 0});
            bullets.push_back(&rb);
        }
        physics.setGravity({0, -9.81f, 0});
        for (int i = 0; i < 300; ++i) step(i);
    }

    // Bullets turn round every 60 steps, so they stay inside the level for ever.
    void step(long i) {
        if (i % 60 == 0)
            for (Rigidbody* b : bullets) b->setVelocity(-b->velocity());
        physics.fixedStep(world, 0.02f);
    }
};

void BM_PhysicsStepBusyLevel(benchmark::State& state) {
    BusyLevel level;
    long i = 0;
    const long before = g_reports;
    for (auto _ : state) level.step(i++);
    state.counters["reports_per_step"] = double(g_reports - before) / double(i);
}
BENCHMARK(BM_PhysicsStepBusyLevel)->Unit(benchmark::kMillisecond);

void BM_PhysicsStepAllocations(benchmark::State& state) {
    BusyLevel level;
    long i = 0;
    // One more warm-up round so every buffer has met the busiest step of the cycle.
    for (; i < 120; ++i) level.step(i);
    bench::countAllocations(state, [&] { level.step(i++); });
}
BENCHMARK(BM_PhysicsStepAllocations)->Iterations(600);

// A 20 x 20 m yard packed with 200 kinematic enemies as the game makes them (a body with a hit
// box and a 7 m sight volume, both triggers, on layers that meet neither each other nor the
// ground, as the game's settings have them), each casting its view ray at the hero past the
// volumes, as every enemy that sees the hero does each step.
struct Crowd {
    World world;
    PhysicsWorld& physics = world.addSubsystem(std::make_unique<PhysicsWorld>());
    std::vector<Vec3> eyes;
    std::vector<Transform*> enemies;

    static constexpr int kSight = 2, kHitBox = 8, kGround = 9;

    Crowd() {
        for (auto [a, b] : {std::pair{kSight, kSight},
                            {kSight, kHitBox},
                            {kHitBox, kHitBox},
                            {kSight, kGround},
                            {kHitBox, kGround}})
            Layers::setCollide(a, b, false);
        boxAt(world, {0, -0.5f, 0}, {22, 1, 22}, false).setLayer(kGround);
        boxAt(world, {0, 1, 0}, {0.8f, 2, 0.8f}, false);  // the hero
        for (int i = 0; i < 200; ++i) {
            const Vec3 at{-9.5f + float(i % 20), 0, -9.5f + 2.0f * float(i / 20)};
            GameObject& enemy = world.createObject("Enemy");
            enemy.transform().setPosition(at);
            enemy.addComponent<Rigidbody>().setIsKinematic(true);
            enemy.addComponent<Counter>();
            enemies.push_back(&enemy.transform());
            for (float radius : {0.4f, 7.0f}) {
                GameObject& part = world.createObject("Part", &enemy.transform());
                part.setLayer(radius > 1 ? kSight : kHitBox);
                part.transform().setLocalPosition({0, 1, 0});
                auto& c = part.addComponent<SphereCollider>();
                c.setRadius(radius);
                c.setIsTrigger(true);
            }
            eyes.push_back(at + Vec3{0, 1.6f, 0});
        }
        physics.fixedStep(world, 0.02f);
    }
};

void BM_PhysicsViewRaysInCrowd(benchmark::State& state) {
    Crowd crowd;
    long hits = 0, rays = 0;
    for (auto _ : state)
        for (const Vec3& eye : crowd.eyes) {
            const Vec3 to = Vec3{0, 1, 0} - eye;
            hits += crowd.physics
                        .raycast(eye, to, glm::length(to) + 1, LayerMask::everything(),
                                 TriggerQuery::Ignore)
                        .has_value();
            ++rays;
        }
    state.counters["hit_share"] = double(hits) / double(rays);
}
BENCHMARK(BM_PhysicsViewRaysInCrowd)->Unit(benchmark::kMillisecond);

// The crowd's agents move each enemy a little every step, each on a small circle of its own, as
// a packed crowd shuffles: code moves the bodies, the first query of the step carries them into
// the broadphase, and the step reports the hit boxes staying in the sight volumes.
void BM_PhysicsCrowdShuffleStep(benchmark::State& state) {
    Crowd crowd;
    long i = 0;
    const long before = g_reports;
    for (auto _ : state) {
        for (size_t k = 0; k < crowd.enemies.size(); ++k) {
            const float a = 0.2f * float(i) + float(k);
            const Vec3 home = crowd.eyes[k] - Vec3{0, 1.6f, 0};
            crowd.enemies[k]->setPosition(home + 0.3f * Vec3{std::cos(a), 0, std::sin(a)});
        }
        const Vec3 eye = crowd.eyes[size_t(i) % crowd.eyes.size()];
        benchmark::DoNotOptimize(crowd.physics.raycast(
            eye, Vec3{0, 1, 0} - eye, 30, LayerMask::everything(), TriggerQuery::Ignore));
        crowd.physics.fixedStep(crowd.world, 0.02f);
        ++i;
    }
    state.counters["reports_per_step"] = double(g_reports - before) / double(i);
}
BENCHMARK(BM_PhysicsCrowdShuffleStep)->Unit(benchmark::kMillisecond);

const bool budgets =
    bench::budget("BM_PhysicsStepBusyLevel", {"physics_step_200_bodies_500_bullets", "ms", 2}) &&
    bench::budget("BM_PhysicsStepAllocations/iterations:600",
                  {"physics_step_steady_allocations", "allocs", 0, true}) &&
    bench::budget("BM_PhysicsViewRaysInCrowd", {"physics_200_view_rays_in_crowd", "ms", 1}) &&
    bench::budget("BM_PhysicsCrowdShuffleStep", {"physics_step_200_shuffling_enemies", "ms", 0.45});

}  // namespace

VANTOREL_BENCH_MAIN()
