// Animation step cost: characters on the shared controller graph, each walking in the 2D blend on
// the base layer with a weapon layer on top and both hands held on IK goals.
#include <memory>
#include <vector>

#include "bench/BenchReport.h"
#include "platform/anim/AnimTypes.h"
#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/assets/Resources.h"
#include "platform/core/World.h"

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

Transform& bone(World& w, const char* name, Transform& parent, Vec3 at) {
    Transform& t = w.createObject(name, &parent).transform();
    t.setLocalPosition(at);
    return t;
}

// The bones of the character rigs, with their proportions.
void buildRig(World& w, Transform& root, AnimationController& c) {
    Transform& hips = bone(w, "Hips", root, {0, 0.96f, 0});
    Transform& spine = bone(w, "Spine", hips, {0, 0.1f, 0});
    Transform& chest = bone(w, "Chest", spine, {0, 0.22f, 0});
    bone(w, "Head", chest, {0, 0.34f, 0});
    for (float side : {-1.0f, 1.0f}) {
        const bool left = side < 0;
        Transform& upper =
            bone(w, left ? "UpperArm_L" : "UpperArm_R", chest, {0.24f * side, 0.22f, 0});
        Transform& lower = bone(w, left ? "LowerArm_L" : "LowerArm_R", upper, {0, -0.28f, 0});
        Transform& hand = bone(w, left ? "Hand_L" : "Hand_R", lower, {0, -0.26f, 0});
        c.setHandBone(left ? IkGoal::LeftHand : IkGoal::RightHand, &hand);
        Transform& thigh = bone(w, left ? "Thigh_L" : "Thigh_R", hips, {0.1f * side, -0.05f, 0});
        Transform& shin = bone(w, left ? "Shin_L" : "Shin_R", thigh, {0, -0.42f, 0});
        bone(w, left ? "Foot_L" : "Foot_R", shin, {0, -0.42f, 0});
    }
}

void BM_Animate50Characters(benchmark::State& state) {
    World world;
    registerAnimTypes();
    auto& res = world.addService(std::make_shared<Resources>(world));
    res.addRoot(VANTOREL_RESOURCES);
    world.addSubsystem(std::make_unique<AnimationSystem>());
    auto* graph = res.load<StateGraph>("Animations/Character");
    if (!graph) {
        state.SkipWithError("Animations/Character did not load");
        return;
    }
    std::vector<AnimationController*> all;
    for (int i = 0; i < 50; ++i) {
        GameObject& o = world.createObject("Character");
        o.transform().setPosition({float(i % 10) * 2, 0, float(i / 10) * 2});
        auto& c = o.addComponent<AnimationController>();
        buildRig(world, o.transform(), c);
        o.addComponent<GripHands>();
        c.setGraph(graph);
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
