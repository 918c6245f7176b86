// How a pose reaches the bones frame after frame: whatever else turned a bone, the next animation
// step shows the pose again; what a state shows does not depend on what played before; a bone
// destroyed or a controller disabled stops nothing else.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "AnimFixture.h"
#include "platform/anim/Pose.h"

using namespace animtest;

namespace {

bool sameBits(const Quat& a, const Quat& b) {
    return std::memcmp(&a, &b, sizeof(Quat)) == 0;
}

// "Sway" sweeps the spine, holds the chest bent and bobs the hips; "Wave" drives the spine only.
class PoseWriteTest : public AnimWorld {
  protected:
    PoseWriteTest() {
        sway->setContent(1, true,
                         {{"Spine", {{0, euler({0, 0, 0})}, {1, euler({0, 60, 0})}}},
                          {"Chest", {{0, euler({20, 0, 0})}, {1, euler({20, 0, 0})}}}},
                         {{0, 0}, {0.5f, -0.05f}, {1, 0}});
        use({}, {layer("Base", {clipState("Sway", *sway), clipState("Wave", *wave)})});
    }

    struct Shown {
        std::vector<Quat> rotations;
        Vec3 hips;
    };
    static Shown shownBy(Transform& rig) {
        Shown s{{}, findByName(rig, "Hips")->localPosition()};
        for (const char* b : {"Hips", "Spine", "Chest", "UpperArm_R", "LowerArm_R", "Hand_R"})
            s.rotations.push_back(findByName(rig, b)->localRotation());
        return s;
    }
    static void expectSame(const Shown& a, const Shown& b, const std::string& when) {
        for (size_t i = 0; i < a.rotations.size(); ++i)
            EXPECT_TRUE(sameBits(a.rotations[i], b.rotations[i])) << when << ", bone " << i;
        EXPECT_EQ(std::memcmp(&a.hips, &b.hips, sizeof(Vec3)), 0) << when << ", hips height";
    }

    std::unique_ptr<Clip> sway = std::make_unique<Clip>();
    std::unique_ptr<Clip> wave = sweepClip("Spine", -90, 2, true);
};

// At speed 0 the pose is the same every frame, so each step must undo what was done to the rig
// in between, also on bones whose pose did not change and on bones no clip drives now.
TEST_F(PoseWriteTest, WhatOthersDidToTheRigIsUndoneByTheNextStep) {
    struct Case {
        const char* state;
        const char* bone;
        bool moveInsteadOfTurn;
    } cases[] = {{"Sway", "Spine", false},
                 {"Sway", "Chest", false},  // held by the clip: its pose never changes
                 {"Sway", "Hips", true},    // the root's height
                 {"Wave", "Chest", false},  // driven by no clip of the state: back to its bind
                 {"Wave", "Hips", false}};
    for (const Case& c : cases) {
        controller->play(c.state, 0, 0.3f);
        controller->setSpeed(0);
        world.step(2);
        const Shown before = shownBy(root->transform());
        Transform& t = *bones[c.bone];
        if (c.moveInsteadOfTurn)
            t.setLocalPosition(t.localPosition() + Vec3(0, 0.3f, 0));
        else
            t.setLocalRotation(euler({0, 0, 45}));
        world.step(1);
        expectSame(before, shownBy(root->transform()),
                   std::string(c.state) + " after " + c.bone + " was changed");
    }
}

// A copy of the rig that only ever played the second state shows bit for bit what the rig shows
// after switching to it mid-play, through a cross-fade and a fade started during a fade.
TEST_F(PoseWriteTest, AStateShowsTheSameWhateverPlayedBefore) {
    GameObject& copy = world.instantiate(*root, {0, 0, 0}, quatIdentity());  // still in its bind
    auto& fresh = *copy.getComponent<AnimationController>();
    controller->play("Sway", 0, 0.7f);
    world.step(20);
    const auto both = [&](auto&& request) {
        request(*controller);
        request(fresh);
    };
    both([](AnimationController& c) { c.play("Wave", 0, 0.25f); });
    for (int frame = 0; frame < 10; ++frame) {
        world.step(1);
        expectSame(shownBy(root->transform()), shownBy(copy.transform()),
                   "frame " + std::to_string(frame) + " after the switch");
    }
    both([](AnimationController& c) { c.crossFadeSeconds("Sway", 0.3f, 0, 0.1f); });
    world.step(6);
    both([](AnimationController& c) { c.crossFadeSeconds("Wave", 0.2f, 0); });
    for (int frame = 0; frame < 20; ++frame) {
        world.step(1);
        expectSame(shownBy(root->transform()), shownBy(copy.transform()),
                   "frame " + std::to_string(frame) + " of the fades");
    }
}

TEST_F(PoseWriteTest, AFadeEndsWithTheBonesOnlyTheOldStateDroveBackAtTheirBind) {
    const Quat bind = bones["Chest"]->localRotation();
    controller->play("Sway", 0, 0);
    world.step(2);
    ASSERT_FALSE(sameBits(bones["Chest"]->localRotation(), bind));
    controller->crossFadeSeconds("Wave", 0.1f, 0);
    world.step(3);
    EXPECT_FALSE(sameBits(bones["Chest"]->localRotation(), bind)) << "half way through the fade";
    world.step(5);
    EXPECT_TRUE(sameBits(bones["Chest"]->localRotation(), bind));
}

TEST_F(PoseWriteTest, ABoneDestroyedWhileAnimatedLeavesTheOthersAnimated) {
    world.step(1);
    world.destroyImmediate(bones["Chest"]->gameObject());  // with the arm under it
    const Quat spine = bones["Spine"]->localRotation();
    const float hips = bones["Hips"]->localPosition().y;
    world.step(10);
    EXPECT_GT(std::abs(yawOf(bones["Spine"]->localRotation()) - yawOf(spine)), 5);
    EXPECT_NE(bones["Hips"]->localPosition().y, hips);
}

// A bone moved out of the rig is still the one its tracks drive; destroyed out there, or in the rig
// after a frame that moved nothing, it stops nothing else.
TEST_F(PoseWriteTest, ABoneMovedOutOfTheRigIsDrivenAndItsDestructionThereStopsNothing) {
    world.step(1);
    GameObject& elsewhere = world.createObject("Elsewhere");
    Transform* spine = bones["Spine"];
    spine->setParent(&elsewhere.transform());
    const float yaw = yawOf(spine->localRotation());
    world.step(10);
    EXPECT_GT(std::abs(yawOf(spine->localRotation()) - yaw), 5) << "still swept";
    world.destroyImmediate(elsewhere);  // the spine and all above the hips go
    const float hips = bones["Hips"]->localPosition().y;
    world.step(10);
    EXPECT_NE(bones["Hips"]->localPosition().y, hips);
    world.destroyImmediate(bones["Hips"]->gameObject());
    world.step(2);
}

// Disabled, the controller neither moves on nor touches the rig; enabled again it goes on from
// the time it had.
TEST_F(PoseWriteTest, ADisabledControllerLeavesTheRigAloneAndGoesOnWhenEnabled) {
    controller->play("Wave", 0, 0.5f);
    world.step(1);
    const float time = controller->normalizedTime(0);
    controller->setEnabled(false);
    const Quat turned = euler({0, 0, 45});
    bones["Spine"]->setLocalRotation(turned);
    world.step(10);
    EXPECT_TRUE(sameBits(bones["Spine"]->localRotation(), turned));
    EXPECT_EQ(controller->normalizedTime(0), time);
    controller->setEnabled(true);
    world.step(1);
    const float goneOn = controller->normalizedTime(0);
    EXPECT_NEAR(goneOn, time + (1.0f / 60) / 2, 1e-6f);
    const BoneTrack& track = wave->tracks()[0];
    EXPECT_TRUE(sameBits(bones["Spine"]->localRotation(),
                         wave->sampleRotation(track, wave->localTime(goneOn))));
}

// Between two equal keys a rotation is worked out once on loading; it must be what blending the
// keys gives, bit for bit, also for a key with a negative zero (blending turns it positive).
TEST(HeldKeys, SampleAsTheBlendOfTheirKeys) {
    Clip clip;
    const Quat held(0.8f, -0.0f, 0.6f, 0.0f);
    const Quat turned = euler({0, 0, 70});
    clip.setContent(2, false, {{"Spine", {{0, held}, {1, held}, {2, turned}}}});
    const std::vector<RotationKey>& keys = clip.tracks()[0].keys;
    struct Case {
        float seconds;
        size_t key;  // the last key at or before
    } cases[] = {{0, 0}, {0.001f, 0}, {0.37f, 0}, {0.999f, 0},
                 {1, 1}, {1.25f, 1},  {1.8f, 1},  {2, 2}};
    for (const Case& c : cases) {
        const RotationKey& k = keys[c.key];
        const Quat blended = c.key + 1 < keys.size() && c.seconds > k.time
                                 ? nlerp(k.rotation, keys[c.key + 1].rotation, c.seconds - k.time)
                                 : k.rotation;
        EXPECT_TRUE(sameBits(clip.sampleRotation(clip.tracks()[0], c.seconds), blended))
            << "at " << c.seconds << " s";
    }
}

}  // namespace

// Tracks keyed at the same times share where a time falls among their keys; tracks keyed at other
// times (or a different number of them) must each be sampled among their own.
TEST(SampledClips, EachTrackShowsItsOwnKeysWhetherOrNotTheTracksShareKeyTimes) {
    const auto keys = [](std::vector<float> times, float degrees) {
        std::vector<RotationKey> k;
        for (size_t i = 0; i < times.size(); ++i)
            k.push_back({times[i], euler({0, degrees * float(i), 0})});
        return k;
    };
    struct Case {
        const char* what;
        std::vector<BoneTrack> tracks;
        bool aligned;
    } cases[] = {
        {"same times",
         {{"Spine", keys({0, 0.5f, 1}, 40)}, {"Chest", keys({0, 0.5f, 1}, -25)}},
         true},
        {"other times",
         {{"Spine", keys({0, 0.5f, 1}, 40)}, {"Chest", keys({0, 0.25f, 1}, -25)}},
         false},
        {"fewer keys", {{"Spine", keys({0, 0.5f, 1}, 40)}, {"Chest", keys({0, 1}, -25)}}, false},
        {"more keys",
         {{"Spine", keys({0, 1}, 40)}, {"Chest", keys({0, 0.5f, 0.8f, 1}, -25)}},
         false},
    };
    const int binding[] = {0, 1};
    for (Case& c : cases) {
        Clip clip;
        clip.setContent(1, false, std::move(c.tracks));
        EXPECT_EQ(clip.keysAligned(), c.aligned) << c.what;
        for (const float at : {0.0f, 0.1f, 0.3f, 0.5f, 0.6f, 0.9f, 1.0f}) {
            Pose pose;
            const Quat bind[] = {quatIdentity(), quatIdentity()};
            pose.reset(bind);
            sampleClip(clip, binding, at, pose);
            for (size_t t = 0; t < 2; ++t)
                EXPECT_TRUE(sameBits(pose.rotations[t],
                                     clip.sampleRotation(clip.tracks()[t], clip.localTime(at))))
                    << c.what << ", track " << t << " at " << at;
        }
    }
}

// Controllers of one rig and graph in the same states at the same times share one pose within an
// animation step. Each must still show what it would show alone: a twin set apart from a rig in
// one respect shows, beside it, what the same twin shows in a world of its own.
TEST(SharedPoses, EachControllerShowsWhatItWouldShowAlone) {
    using Setup = std::function<void(GameObject&, AnimationController&)>;
    const auto sweep = [](float degrees) { return sweepClip("Spine", degrees, 1, true); };
    const std::unique_ptr<Clip> sway = sweep(60), wave = sweep(-90), lean = sweep(25),
                                aim = sweepClip("UpperArm_R", 80, 1, true);
    const auto graphOf = [&](Clip& base) {
        StateDef tree;
        tree.name = "Tree";
        tree.blendX = "X";
        tree.blendY = "Y";
        tree.motions = {{&base, {0, 0}}, {wave.get(), {0, 1}}, {lean.get(), {1, 0}}};
        auto g = std::make_unique<StateGraph>();
        g->setContent({{"X", 0}, {"Y", 0}},
                      {layer("Base", {clipState("Sway", base), clipState("Wave", *wave), tree}),
                       layer("Aim", {clipState("Aim", *aim)}, 0, {"UpperArm_R"})});
        return g;
    };
    const std::unique_ptr<StateGraph> graph = graphOf(*sway), alike = graphOf(*lean);
    const Setup nothing = [](GameObject&, AnimationController&) {};
    const auto with = [](std::function<void(AnimationController&)> then) -> Setup {
        return [then](GameObject&, AnimationController& c) {
            c.play("Sway", 0, 0.3f);
            c.setLayerWeight(1, 0.5f);
            c.play("Aim", 1, 0.2f);
            then(c);
        };
    };
    const Setup common = with([](AnimationController&) {});
    const auto inTree = [&](float x) {
        return with([x](AnimationController& c) {
            c.play("Tree", 0, 0.3f);
            c.setFloat("X", x);
            c.setFloat("Y", 0.4f);
        });
    };
    const auto fading = [&](float seconds) {
        return with([seconds](AnimationController& c) { c.crossFadeSeconds("Wave", seconds, 0); });
    };
    const Quat bound = euler({0, 0, 30});
    struct Case {
        const char* what;
        Setup first, twin;
        Setup beforeBinding = [](GameObject&, AnimationController&) {};
        const StateGraph* twinGraph = nullptr;
    } cases[] = {
        {"another time", common, with([](auto& c) { c.play("Sway", 0, 0.35f); })},
        {"another state", common, with([](auto& c) { c.play("Wave", 0, 0.3f); })},
        {"another layer weight", common, with([](auto& c) { c.setLayerWeight(1, 0.8f); })},
        {"its layer off", common, with([](auto& c) { c.setLayerWeight(1, 0); })},
        {"another layer time", common, with([](auto& c) { c.play("Aim", 1, 0.6f); })},
        {"a fade under way", common, fading(0.5f)},
        {"a fade of another length", fading(0.5f), fading(0.8f)},
        {"a blend's parameter", inTree(0.2f), inTree(0.7f)},
        {"a rig bound in another pose", common, common,
         [&](GameObject& rig, auto&) {
             findByName(rig.transform(), "LowerArm_R")->setLocalRotation(bound);
         }},
        {"another graph alike", common, common, nothing, alike.get()},
    };
    const auto shown = [](GameObject& rig) {
        std::vector<Quat> out;
        for (const char* b : {"Hips", "Spine", "Chest", "UpperArm_R", "LowerArm_R", "Hand_R"})
            out.push_back(findByName(rig.transform(), b)->localRotation());
        return out;
    };
    const auto same = [](const std::vector<Quat>& a, const std::vector<Quat>& b) {
        return std::memcmp(a.data(), b.data(), a.size() * sizeof(Quat)) == 0;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        World shared, alone;
        shared.addSubsystem(std::make_unique<AnimationSystem>());
        alone.addSubsystem(std::make_unique<AnimationSystem>());
        const auto make = [&](World& w, bool twin) -> GameObject& {
            GameObject& rig = buildRig(w);
            auto& controller = *rig.getComponent<AnimationController>();
            if (twin) c.beforeBinding(rig, controller);
            const StateGraph* g = twin && c.twinGraph ? c.twinGraph : graph.get();
            controller.setGraph(const_cast<StateGraph*>(g));
            (twin ? c.twin : c.first)(rig, controller);
            return rig;
        };
        GameObject& first = make(shared, false);
        GameObject& twin = make(shared, true);
        GameObject& single = make(alone, true);
        shared.step(3);
        alone.step(3);
        EXPECT_FALSE(same(shown(first), shown(twin))) << "the twin differs from the first rig";
        EXPECT_TRUE(same(shown(twin), shown(single)));
    }
}

// Rigs bound in other poses do not share what binding works out: a bone no clip drives stays in
// the pose its own rig was bound in.
TEST(SharedPoses, ABoneNoClipDrivesKeepsItsOwnRigsBindPose) {
    const std::unique_ptr<Clip> sway = sweepClip("Spine", 60, 1, true);
    StateGraph graph;
    graph.setContent({}, {layer("Base", {clipState("Sway", *sway)})});
    World world;
    world.addSubsystem(std::make_unique<AnimationSystem>());
    std::vector<std::pair<Transform*, Quat>> arms;
    for (const float degrees : {0.0f, 30.0f, -45.0f}) {
        GameObject& rig = buildRig(world);
        Transform* arm = findByName(rig.transform(), "LowerArm_R");
        arm->setLocalRotation(euler({0, 0, degrees}));
        arms.emplace_back(arm, arm->localRotation());
        auto& controller = *rig.getComponent<AnimationController>();
        controller.setGraph(&graph);
        controller.play("Sway", 0, 0.3f);
    }
    world.step(3);
    for (const auto& [arm, bound] : arms) {
        const Quat now = arm->localRotation();
        EXPECT_EQ(std::memcmp(&now, &bound, sizeof(Quat)), 0) << arm->gameObject().path();
    }
}
