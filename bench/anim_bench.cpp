// Animation step cost: character prefabs on the shared controller graph, each walking in the 2D
// blend on the base layer with a weapon layer on top and both hands held on IK goals.
#include <memory>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"
#include "platform/render/RenderTypes.h"

namespace {

using namespace platform;
using namespace platform::anim;

// Holds both hands on two points in front of the chest, as a gun's grips would.
class GripHands : public Component {
  public:
    const TypeInfo& typeInfo() const override { return Component::type(); }
    void onAnimatorIK(int) override {
        auto* c = getComponent<AnimationController>();
        const Vec3 chest = transform().position() + Vec3(0, 1.35f, 0.35f);
        c->setFloat("HandWeight", 1, 0.1f, world().time().deltaTime() * 0.2f);
        const float w = c->getFloat("HandWeight");
        for (auto [goal, side] :
             {std::pair{IkGoal::LeftHand, -0.08f}, {IkGoal::RightHand, 0.08f}}) {
            c->setIkPosition(goal, chest + Vec3(side, 0, 0));
            c->setIkRotation(goal, transform().rotation());
            c->setIkPositionWeight(goal, w);
            c->setIkRotationWeight(goal, w);
        }
    }
};

void BM_Animate50Characters(benchmark::State& state) {
    World world;
    registerAnimTypes();
    render::registerRenderTypes();
    TypeRegistry::add<Transform>();
    auto& res = world.addService(std::make_shared<Resources>(world));
    res.addRoot(VANTOREL_RESOURCES);
    world.addSubsystem(std::make_unique<AnimationSystem>());
    GameObject* rig = res.loadPrefab("Characters/Enemy_Grunt");
    if (!rig) {
        state.SkipWithError("Characters/Enemy_Grunt did not load");
        return;
    }
    std::vector<AnimationController*> all;
    for (int i = 0; i < 50; ++i) {
        GameObject& o =
            world.instantiate(*rig, {float(i % 10) * 2, 0, float(i / 10) * 2}, quatIdentity());
        auto& c = *o.getComponent<AnimationController>();
        o.addComponent<GripHands>();
        c.play("Walk_Tree", 0, float(i) / 50);
        c.setLayerWeight(3, 1);
        c.play("Walk", 3);
        all.push_back(&c);
    }
    world.step(2);
    float t = 0;
    for (auto _ : state) {
        // The strafing direction turns slowly, so the blend weights change every frame.
        t += 0.01f;
        for (AnimationController* c : all) {
            c->setFloat("XMovement", std::sin(t));
            c->setFloat("YMovement", std::cos(t));
        }
        world.frame(1.0f / 60);
    }
}
BENCHMARK(BM_Animate50Characters)->Unit(benchmark::kMillisecond);
const bool kBudget =
    bench::budget("BM_Animate50Characters", {"anim_50_characters_frame", "ms", 1.0});

}  // namespace

VANTOREL_BENCH_MAIN()
