// The whole game's frame, headless, as the program runs it: the shipped level 1, the same yard
// packed with copies of its first enemy (0.95 m apart in rows 2 m apart, given through an extra
// resource root), that crowd with 500 bullets in flight, and what steady play allocates. Then the
// real program from outside: cold starts, headless play against real time, and the processor
// time a windowed frame costs.
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "game/GameTypes.h"
#include "game/flow/GameManager.h"
#include "game/player/PlayerHealth.h"
#include "game/weapons/Bullet.h"
#include "game/weapons/Weapon.h"
#include "platform/app/Host.h"
#include "platform/assets/Resources.h"
#include "platform/assets/SceneManager.h"
#include "platform/core/Reflection.h"
#include "platform/core/World.h"

namespace {

namespace fs = std::filesystem;
using namespace platform;

constexpr float kFrame = 1.0f / 60.0f;
constexpr int kWarmUp = 60;     // frames after the load, before measuring
constexpr int kMeasured = 300;  // frames measured per case
constexpr int kInFlight = 500;  // bullets kept flying in the bullet case

fs::path scratch(const std::string& name) {
    const fs::path dir =
        fs::temp_directory_path() / ("vantorel-bench-" + std::to_string(getpid())) / name;
    fs::remove_all(dir);
    fs::create_directories(dir);
    return dir;
}

// Level 1 with `enemies` enemies in all: the shipped ones, and copies of the first in rows.
fs::path crowdRoot(int enemies) {
    const fs::path root = scratch("crowd" + std::to_string(enemies));
    std::ifstream in(fs::path(VANTOREL_RESOURCES) / "Levels/Level_1.json");
    Json level = Json::parse(in, nullptr, true, true);
    Json& children = level["levelTemplate"]["template"]["children"];
    Json first;
    int shipped = 0;
    for (const Json& c : children)
        if (c.value("prefab", "").find("Enemy") != std::string::npos && shipped++ == 0) first = c;
    for (int k = 0; k < enemies - shipped; ++k) {
        Json copy = first;
        copy["name"] = "Crowd" + std::to_string(k);
        copy["position"] = {-9.5f + 0.95f * float(k % 20), 0, 2.0f * float(k / 20)};
        children.push_back(copy);
    }
    fs::create_directories(root / "Levels");
    std::ofstream(root / "Levels/Level_1.json") << level.dump();
    return root;
}

// The game as the program starts it, headless, with a fresh settings store (so level 1).
struct Game {
    std::unique_ptr<Host> host;

    explicit Game(const std::string& name, std::vector<fs::path> roots = {}) {
        HostOptions o;
        o.headless = true;
        o.seed = 1;
        o.dataDir = scratch("data-" + name);
        o.resourceRoots = std::move(roots);
        host = std::make_unique<Host>(o);
        host->onStart = [](Host& h) {
            Vantorel::registerGameTypes();
            auto* scenes = h.world().service<SceneManager>();
            if (scenes->loadBuildList() && scenes->sceneCount() > 0) scenes->loadScene(0);
        };
        if (!host->setUp()) std::fprintf(stderr, "the game did not start\n");
        for (int i = 0; i < 3; ++i) host->runFrame();  // the level is placed after the scene
        // The crowd would end the run within seconds; the hero stands it, so every frame measured
        // is one of play.
        for (auto* h : world().findObjectsOfType<Vantorel::PlayerHealth>())
            h->SetHealth(1000000, 0);
        for (int i = 0; i < kWarmUp; ++i) host->runFrame();
    }
    World& world() { return host->world(); }
};

std::map<int, double> g_frameMs;  // by crowd size, for the growth figures

void runFrames(benchmark::State& state, Game& game, int enemies) {
    const auto start = std::clock();
    for (auto _ : state) game.host->runFrame();
    g_frameMs[enemies] =
        1e3 * double(std::clock() - start) / CLOCKS_PER_SEC / double(state.iterations());
}

void BM_GameFrameShipped(benchmark::State& state) {
    Game game("shipped");
    runFrames(state, game, 3);
}
BENCHMARK(BM_GameFrameShipped)->Iterations(kMeasured)->Unit(benchmark::kMillisecond);

void BM_GameFrameCrowd(benchmark::State& state) {
    const int enemies = int(state.range(0));
    Game game("crowd", {crowdRoot(enemies)});
    runFrames(state, game, enemies);
}
BENCHMARK(BM_GameFrameCrowd)
    ->Arg(25)
    ->Arg(50)
    ->Arg(100)
    ->Arg(200)
    ->Iterations(kMeasured)
    ->Unit(benchmark::kMillisecond);

// Enemy bullets (which pass the enemies) fired across the yard from random points, topped up
// every frame to keep 500 in flight until they meet a wall.
void BM_GameFrameCrowdBullets(benchmark::State& state) {
    Game game("bullets", {crowdRoot(200)});
    World& w = game.world();
    auto* weapon = w.service<Resources>()->load<Vantorel::Weapon>("Weapons/EnemyPistol");
    Vantorel::Bullet* bullet = weapon ? weapon->bulletTemplate.get() : nullptr;
    if (!bullet) {
        state.SkipWithError("no enemy bullet");
        return;
    }
    uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    std::vector<ObjectId> flying;
    auto topUp = [&] {
        std::erase_if(flying, [](ObjectId id) { return !Object::find(id); });
        while (flying.size() < size_t(kInFlight)) {
            const Vec3 at{-9.5f + 19 * next(), 1.2f, -6 + 28 * next()};
            const float a = 6.2831853f * next();
            auto& shot = w.instantiate(*bullet, at, quatIdentity());
            shot.Init({std::cos(a), 0, std::sin(a)}, 0, "EnemyBullet");
            flying.push_back(shot.id());
        }
    };
    topUp();
    game.host->runFrame();
    for (auto _ : state) {
        topUp();
        game.host->runFrame();
    }
}
BENCHMARK(BM_GameFrameCrowdBullets)->Iterations(kMeasured)->Unit(benchmark::kMillisecond);

// The packed crowd against the shipped level, and the cost per enemy at 200 against 25.
void BM_GameFrameRatios(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["value"] = g_frameMs[200] / g_frameMs[3];
    std::printf("game frame per enemy count:");
    for (const auto& [n, ms] : g_frameMs) std::printf(" %d=%.3fms", n, ms);
    std::printf("\n");
}
BENCHMARK(BM_GameFrameRatios)->Iterations(1);

void BM_GameFrameGrowth(benchmark::State& state) {
    for (auto _ : state) {
    }
    // Per enemy past the shipped level's cost: 1 for a straight line.
    const double shipped = g_frameMs[3];
    state.counters["value"] = (g_frameMs[200] - shipped) / 197 / ((g_frameMs[25] - shipped) / 22);
}
BENCHMARK(BM_GameFrameGrowth)->Iterations(1);

// Steady play of level 1: the hero stands, the enemies go about their rounds.
void BM_GameSteadyAllocations(benchmark::State& state) {
    Game game("steady");
    bench::countAllocations(state, [&] { game.host->runFrame(); });
}
BENCHMARK(BM_GameSteadyAllocations)->Iterations(600);

// ---- The real program, from outside ----

struct ChildRun {
    double wallMs = 0;
    double cpuMs = 0;  // user and system, every thread (the software renderer's too)
    int status = -1;
};

ChildRun runProgram(std::vector<std::string> args) {
    const fs::path data = scratch("program");
    args.insert(args.begin(), VANTOREL_PROGRAM);
    args.push_back("--data-dir");
    args.push_back(data.string());
    const auto start = std::chrono::steady_clock::now();
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid == 0) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        std::freopen("/dev/null", "w", stdout);
        std::freopen("/dev/null", "w", stderr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    ChildRun r;
    rusage use{};
    int status = 0;
    wait4(pid, &status, 0, &use);
    r.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    r.cpuMs = ms(use.ru_utime) + ms(use.ru_stime);
    r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return r;
}

// The least of a few runs: the machine is shared, and a start is only as slow as its own work.
template <class F>
double leastOf(int runs, F&& f) {
    double best = 1e30;
    for (int i = 0; i < runs; ++i) best = std::min(best, f());
    return best;
}

void BM_ColdStartHeadless(benchmark::State& state) {
    for (auto _ : state) {
    }
    state.counters["value"] = leastOf(5, [] {
        return runProgram({"--headless", "--frames", "1"}).wallMs;
    });
}
BENCHMARK(BM_ColdStartHeadless)->Iterations(1);

bool haveDisplay() {
    return std::getenv("DISPLAY") != nullptr;
}

void BM_ColdStartWindow(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (!haveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    state.counters["value"] = leastOf(3, [] { return runProgram({"--frames", "1"}).wallMs; });
}
BENCHMARK(BM_ColdStartWindow)->Iterations(1);

// Wall time per second played, over 1200 frames of each shipped level (the level number picks it).
void BM_HeadlessPlay(benchmark::State& state) {
    for (auto _ : state) {
    }
    double worst = 0;
    for (int level : {1, 2, 3}) {
        const double base = leastOf(3, [&] {
            return runProgram({"--headless", "--frames", "1", "--level", std::to_string(level)})
                .wallMs;
        });
        const double run = leastOf(3, [&] {
            return runProgram({"--headless", "--frames", "1201", "--level", std::to_string(level)})
                .wallMs;
        });
        const double perSecond = (run - base) / (1200 * kFrame);
        std::printf("headless play of level %d: %.0f times real time\n", level, 1000 / perSecond);
        worst = std::max(worst, perSecond);
    }
    state.counters["value"] = worst;
}
BENCHMARK(BM_HeadlessPlay)->Iterations(1);

// Processor time per windowed frame (drawing with whatever GL the display offers), from the
// difference of a long and a short run so the start does not count.
void BM_WindowFrameCpu(benchmark::State& state) {
    for (auto _ : state) {
    }
    if (!haveDisplay()) {
        state.SkipWithError("no display");
        return;
    }
    const double shortRun = leastOf(2, [] { return runProgram({"--frames", "30"}).cpuMs; });
    const double longRun = leastOf(2, [] { return runProgram({"--frames", "330"}).cpuMs; });
    state.counters["value"] = (longRun - shortRun) / 300;
}
BENCHMARK(BM_WindowFrameCpu)->Iterations(1);

const bool kBudgets =
    bench::budget("BM_GameFrameShipped/iterations:300", {"game_frame_level1", "ms", 0.5}) &&
    bench::budget("BM_GameFrameCrowd/25/iterations:300", {"game_frame_25_enemies", "ms", 1.5}) &&
    bench::budget("BM_GameFrameCrowd/50/iterations:300", {"game_frame_50_enemies", "ms", 2.5}) &&
    bench::budget("BM_GameFrameCrowd/100/iterations:300", {"game_frame_100_enemies", "ms", 4.5}) &&
    bench::budget("BM_GameFrameCrowd/200/iterations:300", {"game_frame_200_enemies", "ms", 8}) &&
    bench::budget("BM_GameFrameCrowdBullets/iterations:300",
                  {"game_frame_200_enemies_500_bullets", "ms", 12}) &&
    bench::budget("BM_GameFrameRatios/iterations:1",
                  {"game_frame_200_enemies_over_level1", "x", 60, true}) &&
    bench::budget("BM_GameFrameGrowth/iterations:1",
                  {"game_frame_per_enemy_200_over_25", "x", 1.5, true}) &&
    bench::budget("BM_GameSteadyAllocations/iterations:600",
                  {"game_steady_frame_allocations", "allocs", 0, true}) &&
    bench::budget("BM_ColdStartHeadless/iterations:1",
                  {"game_cold_start_headless", "ms", 100, true}) &&
    bench::budget("BM_ColdStartWindow/iterations:1", {"game_cold_start_window", "ms", 300, true}) &&
    bench::budget("BM_HeadlessPlay/iterations:1",
                  {"game_headless_ms_per_played_second", "ms", 5, true}) &&
    bench::budget("BM_WindowFrameCpu/iterations:1", {"game_window_frame_cpu", "ms", 16, true});

}  // namespace

VANTOREL_BENCH_MAIN()
