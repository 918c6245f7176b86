// Tween costs: a frame of many running tweens and sequences, and starting and finishing tweens
// in steady state without touching the heap.
#include <memory>
#include <string>
#include <vector>

#include "bench/AllocationCounter.h"
#include "bench/BenchReport.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"

namespace {

namespace tw = platform::tween;

// A slider-like target: what the game tweens most (bars, alphas, fills).
class Bar : public platform::Object {
  public:
    const platform::TypeInfo& typeInfo() const override {
        static const platform::TypeInfo info("BenchBar", nullptr, nullptr, {}, {});
        return info;
    }
    std::string displayName() const override { return "bar"; }
    float value() const { return value_; }
    void setValue(float v) { value_ = v; }
    float fillAmount() const { return fill_; }
    void setFillAmount(float f) { fill_ = f; }
    platform::Vec3 position() const { return position_; }
    void setPosition(platform::Vec3 p) { position_ = p; }

  private:
    platform::Vec3 position_{0};
    float value_ = 0;
    float fill_ = 0;
};

constexpr float kFrame = 1.0f / 60;

// 10,000 endless float tweens and 1,000 endless sequences of three steps and a callback.
void BM_TweenFrame(benchmark::State& state) {
    tw::TweenManager manager;
    std::vector<std::unique_ptr<Bar>> bars;
    int callbacks = 0;
    for (int i = 0; i < 10000; ++i) {
        bars.push_back(std::make_unique<Bar>());
        tw::valueTo(*bars.back(), 1, 0.5f + 0.0001f * float(i)).setLoops(-1, tw::LoopKind::Yoyo);
    }
    for (int i = 0; i < 1000; ++i) {
        Bar& bar = *bars[size_t(i)];
        tw::sequence()
            .append(tw::fillTo(bar, 1, 0.3f).setEase(tw::Ease::OutBack))
            .join(tw::floatTween(0, 5, 0.2f, [&bar](float v) { bar.setValue(v); }))
            .append(tw::fillTo(bar, 0, 0.3f).setEase(tw::Ease::InBack))
            .appendCallback([&callbacks] { ++callbacks; })
            .setLoops(-1);
    }
    manager.update(kFrame, kFrame);
    for (auto _ : state) manager.update(kFrame, kFrame);
    benchmark::DoNotOptimize(callbacks);
    state.counters["tweens"] = manager.aliveCount();
}
BENCHMARK(BM_TweenFrame)->Unit(benchmark::kMillisecond);

// Each iteration starts some 2,000 tweens (with the callbacks the game gives them, and jumps on a
// designer curve and paths) and plays them to the end; after a warm-up the pool and the callbacks'
// inline storage take it all.
void BM_StartFinishAllocations(benchmark::State& state) {
    tw::TweenManager manager;
    std::vector<std::unique_ptr<Bar>> bars;
    for (int i = 0; i < 1000; ++i) bars.push_back(std::make_unique<Bar>());
    int done = 0;
    const tw::Curve landing({{0, 0, 0, 2}, {0.6f, 1.1f, 0, 0}, {1, 1, 0, 0}});
    const std::vector<platform::Vec3> walk = {{1, 0, 0}, {1, 0, 2}, {3, 0, 2}};
    auto cycle = [&] {
        for (auto& bar : bars) {
            Bar* b = bar.get();
            tw::valueTo(*b, 1, 0.05f).setEase(tw::Ease::OutQuad).onComplete([&done, b] {
                done += b->value() > 0;
            });
            tw::floatTween(0, 1, 0.05f, [b](float v) { b->setFillAmount(v); }).setDelay(0.02f);
        }
        tw::sequence()
            .append(tw::valueTo(*bars[0], 0, 0.05f))
            .appendInterval(0.02f)
            .appendCallback([&done] { ++done; });
        for (int k = 0; k < 20; ++k) {
            tw::jumpTo(*bars[size_t(k)], {2, 0, 1}, 4, 1, 0.05f).setEase(landing);
            tw::pathTo(*bars[size_t(k + 20)], walk, 0.05f).setEase(tw::Ease::Linear);
        }
        for (int f = 0; f < 6; ++f) manager.update(kFrame, kFrame);
    };
    cycle();
    cycle();
    bench::countAllocations(state, cycle);
    benchmark::DoNotOptimize(done);
}
BENCHMARK(BM_StartFinishAllocations)->Unit(benchmark::kMillisecond);

const bool budgets =
    bench::budget("BM_TweenFrame", {"tween_frame_10k_tweens_1k_sequences", "ms", 0.5}) &&
    bench::budget("BM_StartFinishAllocations",
                  {"tween_start_finish_allocations", "allocs", 0, true});

}  // namespace

VANTOREL_BENCH_MAIN()
