// Rendering costs on a level-sized scene: 500 mesh objects and 2,000 particles seen by a
// top-down camera. The budget is the CPU time to build and submit one frame (null backend: the
// frame building every backend shares); the GL figure under a real context is shown alongside.
#include <memory>

#include "bench/BenchReport.h"
#include "platform/core/World.h"
#include "platform/render/Camera.h"
#include "platform/render/Light.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Window.h"

namespace {

using namespace platform;
using namespace platform::render;

// Fills a World with a fixed scene and then times Renderer::render alone, since the timed loop
// never steps the world. Both benchmarks add their renderer to the World first, build a LevelScene
// in it and hand over to runFrames; they differ only in the backend. The scene object owns the
// materials whose addresses the mesh renderers are given, so it has to stay alive while frames are
// drawn.
struct LevelScene {
    std::vector<std::unique_ptr<Material>> palette;
    Material glass{ShaderKind::Transparent};

    explicit LevelScene(World& world) {
        for (int i = 0; i < 8; ++i) {
            palette.push_back(std::make_unique<Material>(ShaderKind::Lit));
            palette.back()->setColor({0.1f * float(i), 0.5f, 0.9f - 0.1f * float(i), 1});
        }
        GameObject& cam = world.createObject("Main Camera");
        cam.setTag("MainCamera");
        cam.transform().setPosition({0, 22, -14});
        cam.transform().setEulerAngles({55, 0, 0});
        cam.addComponent<Camera>();
        world.createObject("Sun").addComponent<Light>().transform().setEulerAngles({50, 30, 0});
        addRenderers(world);
        addParticles(world);
    }

    void addRenderers(World& world) {
        const PrimitiveType shapes[] = {PrimitiveType::Cube, PrimitiveType::Sphere,
                                        PrimitiveType::Capsule, PrimitiveType::Cylinder,
                                        PrimitiveType::Cone};
        for (int i = 0; i < 500; ++i) {
            GameObject& o = world.createObject("Prop");
            // Props stand 1 m apart in 25 columns (x from -12 to 12) and 20 rows (z from -10 to
            // 9). Prop 37, for example, is in column 12 and row 1, at x = 0, z = -9.
            o.transform().setPosition({float(i % 25) - 12, 0.5f, float(i / 25) - 10});
            auto& r = o.addComponent<MeshRenderer>();
            r.setMesh(&Mesh::primitive(shapes[i % 5]));
            // Shapes repeat every 5 props and colours every 8, so their pairing repeats only after
            // 40. Column 0 is glass, 20 props in all. Both 25 and 10 are multiples of 5, so the
            // glass and the flashed props are all cubes, and every 50th prop is both.
            r.setSharedMaterial(i % 25 == 0 ? &glass : palette[size_t(i % 8)].get());
            if (i % 10 == 0) r.material()->setColor({1, 0, 0, 1});  // flashed: an own instance
        }
    }

    static void addParticles(World& world) {
        for (int i = 0; i < 10; ++i) {
            GameObject& o = world.createObject("Effect");
            o.transform().setPosition({float(i) * 2 - 9, 1, 0});
            auto& ps = o.addComponent<ParticleSystem>();
            // With no emission and a lifetime of a million seconds, the 200 particles emitted by
            // hand are the whole load, and the count holds steady however many iterations run.
            ps.setEmissionRate(0);
            ps.setStartLifetime(1e6f);
            ps.setStartSpeed(0.1f);
            ps.emit(200);
        }
    }
};

void runFrames(benchmark::State& state, World& world, Renderer& renderer) {
    // Stepped before the loop so that the work of the first steps stays out of the timing.
    world.step(2);
    for (auto _ : state) renderer.render(world);
    // Read once after the loop, so these describe the last frame rendered and are not sums over
    // the run.
    state.counters["batches"] = renderer.stats().batches;
    state.counters["particles"] = renderer.stats().particles;
}

void BM_BuildAndSubmitFrameNull(benchmark::State& state) {
    World world;
    Renderer& renderer = world.addSubsystem(makeNullRenderer());
    LevelScene scene(world);
    runFrames(state, world, renderer);
}
BENCHMARK(BM_BuildAndSubmitFrameNull)->Unit(benchmark::kMillisecond);
const bool kBudget = bench::budget("BM_BuildAndSubmitFrameNull", {"render_frame_cpu", "ms", 2.0});

void BM_BuildAndSubmitFrameGl(benchmark::State& state) {
    auto window = Window::open({.hidden = true});
    std::unique_ptr<Renderer> gl = window ? makeGlRenderer(*window) : nullptr;
    // Either the window or the renderer can be missing; both cases end here as a null gl, before
    // it is handed to the World.
    if (!gl) {
        state.SkipWithError("no display or no OpenGL 3.3");
        return;
    }
    // Declared after window so that it is destroyed first: the World owns the GL renderer, which
    // must go while its window still exists.
    World world;
    Renderer& renderer = world.addSubsystem(std::move(gl));
    LevelScene scene(world);
    runFrames(state, world, renderer);
}
BENCHMARK(BM_BuildAndSubmitFrameGl)->Unit(benchmark::kMillisecond);

}  // namespace

VANTOREL_BENCH_MAIN()
