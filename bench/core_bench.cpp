// Engine core costs: callback dispatch, waiting routines, prefab copies, and allocation per
// frame in steady state.
#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/core/World.h"

namespace {

// The smallest useful component: its update does a single addition, so frame times reflect the
// cost of reaching it more than the work inside.
class Ticker : public platform::Component {
public:
    const platform::TypeInfo& typeInfo() const override { return platform::Component::type(); }
    float t = 0;
    void update() override { t += 1.0f; }
};

// Never returns, so a routine stays waiting for as long as its owner keeps it; after each wait it
// starts another of the same length.
platform::Routine waitForever(float seconds) {
    while (true) co_await platform::WaitSeconds{seconds};
}

void BM_FrameCallbacks10k(benchmark::State& state) {
    platform::World world;
    for (int i = 0; i < 10000; ++i) world.createObject("T").addComponent<Ticker>();
    world.step(2);
    // This counter is for the console table. The budget below does not ask for a counter, so its
    // value is the CPU time per iteration.
    bench::countAllocations(state, [&] { world.frame(1.0f / 60); }, "allocs_per_frame");
}
BENCHMARK(BM_FrameCallbacks10k)->Unit(benchmark::kMillisecond);

void BM_WaitingRoutines10k(benchmark::State& state) {
    platform::World world;
    auto& owner = world.createObject("Owner").addComponent<Ticker>();
    // One component owns all the routines, with waits from 1000 to 10999 s. At 1/60 s a frame the
    // shortest takes about 60,000 frames, so shorter runs measure waiting and not resuming.
    for (int i = 0; i < 10000; ++i) owner.startRoutine(waitForever(1000.0f + float(i)));
    world.step(2);
    bench::countAllocations(state, [&] { world.frame(1.0f / 60); }, "allocs_per_frame");
}
BENCHMARK(BM_WaitingRoutines10k)->Unit(benchmark::kMillisecond);

// Steady state: a frame of 10,000 components and 10,000 waiting routines allocates nothing.
void BM_SteadyFrameAllocations(benchmark::State& state) {
    platform::World world;
    for (int i = 0; i < 10000; ++i) {
        auto& t = world.createObject("T").addComponent<Ticker>();
        t.startRoutine(waitForever(1000.0f));
    }
    // Comes before counting starts, so allocations made while the new objects and routines settle
    // in are left out of the figure.
    world.step(3);
    // Keeps the default counter name "value", which is the one BudgetReporter looks up for a
    // budget marked fromCounter.
    bench::countAllocations(state, [&] { world.frame(1.0f / 60); });
}
BENCHMARK(BM_SteadyFrameAllocations)->Unit(benchmark::kMillisecond);

void BM_Instantiate50(benchmark::State& state) {
    platform::World world;
    platform::GameObject& prefab = world.createTemplate("Prefab");
    // With the root this makes 50 objects, and each of the 49 parts carries a Ticker.
    for (int i = 0; i < 49; ++i) {
        platform::GameObject& part = world.createTemplate("Part");
        part.transform().setParent(&prefab.transform(), false);
        part.addComponent<Ticker>();
    }
    for (auto _ : state) {
        platform::GameObject& copy = world.instantiate(prefab, {1, 0, 1}, platform::quatIdentity());
        // Destroying the copy is kept off the clock, and doing it every pass stops the world from
        // growing between measurements.
        state.PauseTiming();
        world.destroyImmediate(copy);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Instantiate50)->Unit(benchmark::kMicrosecond);

// Initialised before main runs, which fills the budget table in time for the reporter. Each name
// must match the benchmark's full name or no BENCH line is printed; the chain goes on because
// budget returns true.
const bool budgets = bench::budget("BM_FrameCallbacks10k", {"core_frame_callbacks_10k", "ms", 0.5}) &&
                     bench::budget("BM_WaitingRoutines10k", {"core_waiting_routines_10k", "ms", 0.3}) &&
                     bench::budget("BM_Instantiate50", {"core_instantiate_prefab_50", "us", 50}) &&
                     bench::budget("BM_SteadyFrameAllocations", {"core_steady_frame_allocations", "allocs", 0, true});

}  // namespace

VANTOREL_BENCH_MAIN()
