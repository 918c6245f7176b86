#include <gtest/gtest.h>

#include "AnimFixture.h"
#include "platform/anim/Blend2D.h"

using namespace animtest;

namespace {

// Base: spine and arm at yaw 0. Layer 1: arm and spine at yaw 90, masked to the arm.
// Layer 2: only the chest at yaw 60, no mask (it changes only what it animates).
class LayerTest : public AnimWorld {
  protected:
    LayerTest() {
        use({}, {layer("Base", {clipState("Idle", *base)}),
                 layer("Aim", {clipState("Aim", *aim)}, 0, {"UpperArm_R"}),
                 layer("Lean", {clipState("Lean", *lean)}, 0)});
    }
    float yaw(Transform* t) { return yawOf(t->localRotation()); }

    std::unique_ptr<Clip> base = holdClip({{"Spine", {0, 0, 0}}, {"UpperArm_R", {0, 0, 0}}});
    std::unique_ptr<Clip> aim = holdClip({{"Spine", {0, 90, 0}}, {"UpperArm_R", {0, 90, 0}}});
    std::unique_ptr<Clip> lean = holdClip({{"Chest", {0, 60, 0}}});
};

TEST_F(LayerTest, OverrideLayerMixesMaskedBonesByItsWeight) {
    struct Case {
        float weight, armYaw;
    } cases[] = {{0, 0}, {0.5f, 45}, {1, 90}};
    for (const Case& c : cases) {
        controller->setLayerWeight(1, c.weight);
        world.step(1);
        EXPECT_NEAR(yaw(upperArm), c.armYaw, 1e-3f) << "weight " << c.weight;
        EXPECT_NEAR(yaw(bones["Spine"]), 0, 1e-3f) << "the spine is outside the mask";
    }
}

TEST_F(LayerTest, LayerWithoutMaskChangesOnlyTheBonesItAnimates) {
    controller->setLayerWeight(1, 1);
    controller->setLayerWeight(2, 1);
    world.step(1);
    EXPECT_NEAR(yaw(bones["Chest"]), 60, 1e-3f);
    EXPECT_NEAR(yaw(upperArm), 90, 1e-3f) << "layer 2 leaves layer 1's arm alone";
}

TEST_F(LayerTest, BaseLayerWeightStaysOneAndWeightsAreClamped) {
    controller->setLayerWeight(0, 0);
    controller->setLayerWeight(1, 5);
    EXPECT_EQ(controller->layerWeight(0), 1);
    EXPECT_EQ(controller->layerWeight(1), 1);
}

TEST_F(LayerTest, LayerMinusOneFindsTheFirstLayerWithTheState) {
    controller->play("Lean", -1, 0.5f);
    EXPECT_FLOAT_EQ(controller->normalizedTime(2), 0.5f);
    EXPECT_FLOAT_EQ(controller->normalizedTime(0), 0) << "layers without the state are untouched";
}

TEST(DirectionalBlend, WeightsFollowTheInputBetweenNeighbouringMotions) {
    // Idle in the centre, walk forward / back / left / right around it.
    const std::vector<Vec2> at = {{0, 0}, {0, 1}, {0, -1}, {-1, 0}, {1, 0}};
    struct Case {
        Vec2 input;
        std::vector<float> weights;
    } cases[] = {
        {{0, 0}, {1, 0, 0, 0, 0}},
        {{0, 1}, {0, 1, 0, 0, 0}},
        {{0, 0.4f}, {0.6f, 0.4f, 0, 0, 0}},
        {{1, 0}, {0, 0, 0, 0, 1}},
        {{0.5f, 0.5f}, {0, 0.5f, 0, 0, 0.5f}},
        {{0.25f, -0.25f}, {0.5f, 0, 0.25f, 0, 0.25f}},
        {{-2, 0}, {0, 0, 0, 1, 0}},              // past the outer edge: the motion alone
        {{-0.6f, 0.6f}, {0, 0.5f, 0, 0.5f, 0}},  // past the edge between two: they share it
    };
    std::vector<float> w;
    for (const Case& c : cases) {
        directionalBlendWeights(at, c.input, w);
        for (size_t i = 0; i < at.size(); ++i)
            EXPECT_NEAR(w[i], c.weights[i], 1e-5f)
                << "input (" << c.input.x << ", " << c.input.y << ") motion " << i;
    }
}

TEST(DirectionalBlend, WideGapsAndMissingCentreStillSumToOne) {
    std::vector<float> w;
    // Only forward and right: a backward input has no enclosing pair narrower than half a turn.
    directionalBlendWeights(std::vector<Vec2>{{0, 0}, {0, 1}, {1, 0}}, {0.1f, -1}, w);
    EXPECT_NEAR(w[0] + w[1] + w[2], 1, 1e-5f);
    EXPECT_NEAR(w[2], 0.1f, 1e-5f) << "the nearer direction, by its projection";
    // No centre: the enclosing pair shares everything, even for a short input.
    directionalBlendWeights(std::vector<Vec2>{{0, 1}, {1, 0}, {0, -1}, {-1, 0}}, {0.1f, 0.1f}, w);
    EXPECT_NEAR(w[0], 0.5f, 1e-5f);
    EXPECT_NEAR(w[1], 0.5f, 1e-5f);
}

// A walk blend over two parameters, as a state of the base layer.
class BlendStateTest : public AnimWorld {
  protected:
    BlendStateTest() {
        StateDef walk;
        walk.name = "Walk_Tree";
        walk.blendX = "X";
        walk.blendY = "Y";
        walk.motions = {{idle.get(), {0, 0}}, {forward.get(), {0, 1}}, {right.get(), {1, 0}}};
        use({{"X", 0}, {"Y", 0}}, {layer("Base", {walk})});
    }
    std::unique_ptr<Clip> idle = holdClip({{"Spine", {0, 0, 0}}}, 1);
    std::unique_ptr<Clip> forward = holdClip({{"Spine", {0, 40, 0}}}, 1);
    std::unique_ptr<Clip> right = holdClip({{"Spine", {0, -40, 0}}, {"Chest", {0, 30, 0}}}, 3);
};

TEST_F(BlendStateTest, ParametersPickThePoseAndTheLength) {
    struct Case {
        float x, y, spineYaw, chestYaw, length;
    } cases[] = {{0, 0, 0, 0, 1}, {0, 1, 40, 0, 1}, {1, 0, -40, 30, 3}, {0, 0.5f, 20.4f, 0, 1}};
    for (const Case& c : cases) {
        controller->setFloat("X", c.x);
        controller->setFloat("Y", c.y);
        world.step(1);
        EXPECT_NEAR(yawOf(bones["Spine"]->localRotation()), c.spineYaw, 0.5f) << c.x << "," << c.y;
        EXPECT_NEAR(yawOf(bones["Chest"]->localRotation()), c.chestYaw, 1e-3f) << c.x << "," << c.y;
        EXPECT_NEAR(controller->currentStateLength(0), c.length, 1e-5f) << c.x << "," << c.y;
    }
}

}  // namespace
