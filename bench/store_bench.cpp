// Settings store costs: a durable write to the file (one synced commit), a read, and the
// in-memory store the tests use.
#include <stdlib.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench/BenchReport.h"
#include "platform/store/SettingsStore.h"

namespace {

namespace fs = std::filesystem;

class BenchFolder {
  public:
    BenchFolder() {
        std::string pattern = (fs::temp_directory_path() / "vantorel-store-bench-XXXXXX").string();
        if (mkdtemp(pattern.data())) path_ = pattern;
    }
    ~BenchFolder() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    fs::path file() const { return path_ / "settings.db"; }

  private:
    fs::path path_;
};

// Wall time per iteration in ms, as the "value" counter: a synced commit mostly waits on the
// disk, which CPU time leaves out.
template <class Body>
void wallTimed(benchmark::State& state, Body&& body) {
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) body();
    const std::chrono::duration<double, std::milli> elapsed =
        std::chrono::steady_clock::now() - start;
    state.counters["value"] =
        benchmark::Counter(elapsed.count(), benchmark::Counter::kAvgIterations);
}

// The game writes a handful of keys at the end of a level; each must return quickly enough
// not to show as a hitch on the end screen.
void BM_FileSetInt(benchmark::State& state) {
    BenchFolder folder;
    auto store = platform::SettingsStore::openFile(folder.file());
    int i = 0;
    wallTimed(state, [&] { store->setInt("LevelIndex", ++i); });
}
BENCHMARK(BM_FileSetInt)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool fileSet =
    bench::budget("BM_FileSetInt/real_time", {"store_file_set_int", "ms", 20, true});

// Reads happen during play (the level start, equipping a weapon).
void BM_FileGetString(benchmark::State& state) {
    BenchFolder folder;
    auto store = platform::SettingsStore::openFile(folder.file());
    store->setString("PlayerInventoryKey", std::string(4000, 'j'));
    for (auto _ : state) benchmark::DoNotOptimize(store->getString("PlayerInventoryKey"));
}
BENCHMARK(BM_FileGetString)->Unit(benchmark::kMicrosecond);
const bool fileGet = bench::budget("BM_FileGetString", {"store_file_get_string", "us", 50});

// Once at start-up, with the check of every page.
void BM_OpenFile(benchmark::State& state) {
    BenchFolder folder;
    auto seeded = platform::SettingsStore::openFile(folder.file());
    for (int i = 0; i < 50; ++i)
        seeded->setString("key" + std::to_string(i), std::string(200, 'v'));
    seeded.reset();
    wallTimed(state,
              [&] { benchmark::DoNotOptimize(platform::SettingsStore::openFile(folder.file())); });
}
BENCHMARK(BM_OpenFile)->Unit(benchmark::kMillisecond)->UseRealTime();
const bool openFile = bench::budget("BM_OpenFile/real_time", {"store_open_file", "ms", 20, true});

void BM_MemorySetInt(benchmark::State& state) {
    auto store = platform::SettingsStore::inMemory();
    int i = 0;
    for (auto _ : state) store->setInt("LevelIndex", ++i);
}
BENCHMARK(BM_MemorySetInt)->Unit(benchmark::kMicrosecond);
const bool memorySet = bench::budget("BM_MemorySetInt", {"store_memory_set_int", "us", 20});

}  // namespace

VANTOREL_BENCH_MAIN()
