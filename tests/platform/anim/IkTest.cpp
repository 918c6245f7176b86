#include <gtest/gtest.h>

#include "AnimFixture.h"

using namespace animtest;

namespace {

// Sets the right hand's goal in every IK pass while `active`, and notes the layers it was asked
// for.
class HandGoal : public Component {
  public:
    const TypeInfo& typeInfo() const override { return Component::type(); }
    void onAnimatorIK(int layer) override {
        layers.push_back(layer);
        if (!active) return;
        auto* c = getComponent<AnimationController>();
        c->setIkPosition(IkGoal::RightHand, goal);
        c->setIkRotation(IkGoal::RightHand, rotation);
        c->setIkPositionWeight(IkGoal::RightHand, weight);
        c->setIkRotationWeight(IkGoal::RightHand, weight);
    }
    bool active = false;
    Vec3 goal{0};
    Quat rotation = euler({0, 0, 0});
    float weight = 1;
    std::vector<int> layers;
};

// The base layer bends the elbow a little; layer 1 runs the IK callback too, layer 2 does not.
class IkTest : public AnimWorld {
  protected:
    IkTest() {
        LayerDef base = layer("Base", {clipState("Idle", *bent)});
        base.ikPass = true;
        LayerDef second = layer("Pistol", {clipState("Idle", *bent)});
        second.ikPass = true;
        use({}, {base, second, layer("Other", {clipState("Idle", *bent)})});
        goal = &root->addComponent<HandGoal>();
        world.step(1);  // bind and pose once, with no goal yet
        shoulder = upperArm->position();
        goal->active = true;
    }
    std::unique_ptr<Clip> bent = holdClip({{"LowerArm_R", {0, -30, 0}}, {"UpperArm_R", {0, 0, 0}}});
    HandGoal* goal = nullptr;
    Vec3 shoulder{0};
};

TEST_F(IkTest, HandReachesReachableGoalsWithItsRotation) {
    const Vec3 offsets[] = {
        {0.2f, -0.3f, 0.2f}, {0.1f, 0.1f, 0.35f}, {-0.2f, 0.2f, 0.1f}, {0.45f, 0, 0.2f}};
    for (Vec3 offset : offsets) {
        goal->goal = shoulder + offset;
        goal->rotation = euler({10, 70, -20});
        world.step(1);
        EXPECT_LT(glm::distance(hand->position(), goal->goal), 1e-3f)
            << "offset " << offset.x << "," << offset.y << "," << offset.z;
        EXPECT_LT(angle(hand->rotation(), goal->rotation), 0.1f);
        EXPECT_NEAR(glm::distance(lowerArm->position(), shoulder), 0.3f, 1e-4f)
            << "bones keep length";
        EXPECT_NEAR(glm::distance(hand->position(), lowerArm->position()), 0.3f, 1e-4f);
    }
}

TEST_F(IkTest, StraightArmStillBendsToACloseGoal) {
    auto straight = holdClip({{"LowerArm_R", {0, 0, 0}}, {"UpperArm_R", {0, 0, 0}}});
    use({}, {[&] {
            LayerDef l = layer("Base", {clipState("Idle", *straight)});
            l.ikPass = true;
            return l;
        }()});
    goal->goal = shoulder + Vec3(0.3f, 0, 0);
    world.step(1);
    EXPECT_LT(glm::distance(hand->position(), goal->goal), 1e-3f);
}

TEST_F(IkTest, UnreachableGoalStretchesTheArmTowardsIt) {
    goal->goal = shoulder + Vec3(0, -2, 0);
    world.step(1);
    const Vec3 dir = glm::normalize(hand->position() - shoulder);
    EXPECT_GT(glm::dot(dir, Vec3(0, -1, 0)), 0.9999f);
    EXPECT_NEAR(glm::distance(hand->position(), shoulder), 0.6f, 1e-3f);
}

TEST_F(IkTest, PartialWeightMovesPartWayAndGoalsLastOnePass) {
    const Vec3 animated = hand->position();
    goal->goal = shoulder + Vec3(0.1f, -0.3f, 0.2f);
    goal->weight = 0.5f;
    world.step(1);
    EXPECT_LT(glm::distance(hand->position(), (animated + goal->goal) * 0.5f), 1e-3f);
    goal->active = false;  // no longer set: the hand goes back to the animation
    world.step(1);
    EXPECT_LT(glm::distance(hand->position(), animated), 1e-5f);
}

TEST_F(IkTest, CallbackRunsForEachLayerWithAnIkPassOnEnabledComponents) {
    goal->layers.clear();
    world.step(1);
    EXPECT_EQ(goal->layers, (std::vector<int>{0, 1}));
    goal->setEnabled(false);
    goal->layers.clear();
    world.step(1);
    EXPECT_TRUE(goal->layers.empty());
}

// A component without the callback is found out by its first call and left out of later passes;
// one added later is called from its first pass on, beside the ones already called.
TEST_F(IkTest, ComponentsWithoutTheCallbackAreLeftOutAndOnesAddedLaterAreCalled) {
    class Quiet : public Component {
      public:
        const TypeInfo& typeInfo() const override { return Component::type(); }
    };
    auto& quiet = root->addComponent<Quiet>();
    world.step(1);
    EXPECT_TRUE(quiet.lacks(ComponentCallback::AnimatorIK));
    EXPECT_FALSE(goal->lacks(ComponentCallback::AnimatorIK));
    auto& later = root->addComponent<HandGoal>();
    goal->layers.clear();
    world.step(1);
    EXPECT_EQ(goal->layers, (std::vector<int>{0, 1}));
    EXPECT_EQ(later.layers, (std::vector<int>{0, 1}));
}

}  // namespace
