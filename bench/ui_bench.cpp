// Interface costs on a screen of 500 elements (a grid of 200 cells with an icon and a label
// each, and 100 buttons in a scrolling row): the per-frame work when nothing changed, when one
// element moves, and a pointer raycast.
#include "bench/BenchReport.h"
#include "platform/core/World.h"
#include "platform/input/Input.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ContentFitter.h"
#include "platform/ui/GridLayout.h"
#include "platform/ui/Image.h"
#include "platform/ui/LinearLayout.h"
#include "platform/ui/RectMask.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/Text.h"
#include "platform/ui/UiSystem.h"

namespace {

using namespace platform;
using namespace platform::ui;

// Builds one fixed screen in its constructor and lets three benchmarks work on it: idle frames,
// frames with a change, and pointer queries. Each benchmark makes its own Screen500, so no state
// carries over between them. The constructor steps the world before it returns, which keeps the
// first pass over the new elements out of the timed loops. The frame benchmarks go through
// frame(), while the raycast one queries the UiSystem directly.
struct Screen500 {
    World world;
    // The World owns both subsystems and these are references into it. Members initialise in
    // declaration order, so world has to stay above them.
    Input& input = world.addSubsystem(std::make_unique<Input>());
    UiSystem& ui = world.addSubsystem(std::make_unique<UiSystem>());
    RectTransform* moving = nullptr;
    Image* recoloured = nullptr;

    RectTransform& rect(Transform& parent, const char* name, Vec2 size) {
        auto& rt = world.createObject(name, &parent).addComponent<RectTransform>();
        rt.setSizeDelta(size);
        return rt;
    }

    Screen500() {
        ui.setScreenSize({1080, 1920});
        auto& canvas = world.createObject("Canvas").addComponent<Canvas>();
        RectTransform& grid = rect(canvas.transform(), "Grid", {1000, 1400});
        grid.setAnchoredPosition({0, 200});
        auto& layout = grid.gameObject().addComponent<GridLayout>();
        // Ten cells fill a row: 10 * 90 + 9 * 10 = 990 of the grid's 1000 units. The 200 cells
        // then make 20 rows, 20 * 60 + 19 * 8 = 1352 units high, within the 1400 available.
        layout.setCellSize({90, 60});
        layout.setSpacing({10, 8});
        for (int i = 0; i < 200; ++i) {
            RectTransform& cell = rect(grid.transform(), "Cell", {1, 1});
            cell.gameObject().addComponent<Image>().setShape(ImageShape::RoundedRect);
            RectTransform& label = rect(cell.transform(), "Label", {80, 30});
            label.gameObject().addComponent<Text>().setText(std::to_string(i * 37));
        }
        RectTransform& bar = rect(canvas.transform(), "Bar", {1000, 200});
        bar.setAnchoredPosition({0, -800});
        bar.gameObject().addComponent<Image>();
        bar.gameObject().addComponent<RectMask>();
        // The width starts at 0 because the ContentFitter below sets it from the row's content;
        // only the height of 180 is fixed. The 100 buttons need 100 * 160 + 99 * 10 = 16990 units,
        // far more than the 1000 of the bar, so most of them lie outside the mask.
        RectTransform& row = rect(bar.transform(), "Row", {0, 180});
        row.gameObject().addComponent<HorizontalLayout>().setSpacing(10);
        row.gameObject().addComponent<ContentFitter>().setFit(FitMode::PreferredSize,
                                                              FitMode::Unconstrained);
        bar.gameObject().addComponent<ScrollView>().setContent(&row);
        for (int i = 0; i < 100; ++i) {
            RectTransform& b = rect(row.transform(), "Button", {160, 160});
            // Overwritten on every pass, so it ends up pointing at the last button's image.
            recoloured = &b.gameObject().addComponent<Image>();
            b.gameObject().addComponent<Button>();
        }
        moving = &grid;
        // Queued before the step so that the step can take it in. It is the same point that
        // BM_UiRaycast queries.
        input.queuePointer({540, 900}, false);
        world.step(2);
    }
    // A windowed frame's interface work: the layout and pointer first, then the draw list the
    // renderer asks for.
    void frame() {
        ui.beginFrame(world);
        ui.drawList();
    }
};

void BM_UiFrameUnchanged(benchmark::State& state) {
    Screen500 s;
    // Taken before the first frame, so a draw list built in that frame counts too. The counter is
    // a total for the run, not a figure per frame.
    const int builds = s.ui.drawListBuilds();
    for (auto _ : state) s.frame();
    state.counters["rebuilds"] = double(s.ui.drawListBuilds() - builds);
}
BENCHMARK(BM_UiFrameUnchanged)->Unit(benchmark::kMillisecond);

// Moving the grid lays out its 400 elements again and rebuilds the draw list.
void BM_UiFrameChanged(benchmark::State& state) {
    Screen500 s;
    float x = 0;
    for (auto _ : state) {
        // x runs 1, 2, ... 11, then 0 and up again, so it differs from one frame to the next and
        // neither setter is ever handed the value it got last time.
        x = x > 10 ? 0 : x + 1;
        s.moving->setAnchoredPosition({x, 200});
        s.recoloured->setColor({1, x / 10, 1, 1});
        s.frame();
    }
}
BENCHMARK(BM_UiFrameChanged)->Unit(benchmark::kMillisecond);

void BM_UiRaycast(benchmark::State& state) {
    Screen500 s;
    // No frame runs in this loop, so the query works on the layout left by the constructor and its
    // time holds no layout or drawing work.
    for (auto _ : state) benchmark::DoNotOptimize(s.ui.raycast(s.world, {540, 900}));
}
BENCHMARK(BM_UiRaycast)->Unit(benchmark::kMicrosecond);

// The constant exists for its initialiser, which registers the limits before main runs. Each name
// has to match its benchmark function. Because of the &&, a call that returned false would keep
// the ones after it from running.
const bool budgets = bench::budget("BM_UiFrameUnchanged", {"ui_frame_500_unchanged", "ms", 1.0}) &&
                     bench::budget("BM_UiFrameChanged", {"ui_frame_500_changed", "ms", 1.0}) &&
                     bench::budget("BM_UiRaycast", {"ui_raycast_500", "us", 250});

}  // namespace

VANTOREL_BENCH_MAIN()
