#pragma once
// A small rig and clip builders shared by the animation tests.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/anim/AnimationController.h"
#include "platform/anim/AnimationSystem.h"
#include "platform/core/World.h"

namespace animtest {

using namespace platform;
using namespace platform::anim;

// A clip that holds each listed bone at one Euler rotation for its whole length.
inline std::unique_ptr<Clip> holdClip(std::vector<std::pair<std::string, Vec3>> bones,
                                      float length = 1, bool loop = true) {
    std::vector<BoneTrack> tracks;
    for (auto& [bone, e] : bones) tracks.push_back({bone, {{0, euler(e)}, {length, euler(e)}}});
    auto c = std::make_unique<Clip>();
    c->setContent(length, loop, std::move(tracks));
    return c;
}

// A clip that turns one bone about y from 0 to `degrees` over its length.
inline std::unique_ptr<Clip> sweepClip(const std::string& bone, float degrees, float length,
                                       bool loop) {
    auto c = std::make_unique<Clip>();
    c->setContent(length, loop,
                  {{bone, {{0, euler({0, 0, 0})}, {length, euler({0, degrees, 0})}}}});
    return c;
}

inline StateDef clipState(std::string name, Clip& clip) {
    StateDef s;
    s.name = std::move(name);
    s.clip = &clip;
    return s;
}

inline LayerDef layer(std::string name, std::vector<StateDef> states, float weight = 0,
                      std::vector<std::string> mask = {}) {
    LayerDef l;
    l.name = std::move(name);
    l.states = std::move(states);
    l.weight = weight;
    l.mask = std::move(mask);
    return l;
}

// The bones of the character rigs, in the order a ragdoll copies them.
inline constexpr const char* kRigBones[] = {
    "Hips",       "Spine",  "Chest",   "Head",   "UpperArm_L", "LowerArm_L", "Hand_L", "UpperArm_R",
    "LowerArm_R", "Hand_R", "Thigh_L", "Shin_L", "Foot_L",     "Thigh_R",    "Shin_R", "Foot_R"};

inline Transform* findByName(Transform& t, std::string_view name) {
    if (t.gameObject().name() == name) return &t;
    for (Transform* c : t.children())
        if (Transform* f = findByName(*c, name)) return f;
    return nullptr;
}

inline std::vector<Transform*> bonesOf(GameObject& root) {
    std::vector<Transform*> out;
    for (const char* b : kRigBones) out.push_back(findByName(root.transform(), b));
    return out;
}

// Yaw of a rotation about y, in degrees (-180, 180].
inline float yawOf(const Quat& q) {
    const Vec3 f = rotate(q, {0, 0, 1});
    return float(std::atan2(double(f.x), double(f.z)) * 180.0 / 3.14159265358979);
}

// Root > Hips > Spine > Chest > UpperArm_R > LowerArm_R > Hand_R, the arm along +x in steps of
// 0.3 units, with an animation controller on the root and the hand as its right hand.
inline GameObject& buildRig(World& world) {
    GameObject& root = world.createObject("Root");
    Transform* parent = &root.transform();
    const std::pair<const char*, Vec3> chain[] = {
        {"Hips", {0, 0.2f, 0}},       {"Spine", {0, 0.2f, 0}},      {"Chest", {0, 0.2f, 0}},
        {"UpperArm_R", {0.2f, 0, 0}}, {"LowerArm_R", {0.3f, 0, 0}}, {"Hand_R", {0.3f, 0, 0}}};
    for (const auto& [name, local] : chain) {
        parent = &world.createObject(name, parent).transform();
        parent->setLocalPosition(local);
    }
    root.addComponent<AnimationController>().setHandBone(IkGoal::RightHand, parent);
    return root;
}

// The rig above in a world that runs the animation step.
class AnimWorld : public ::testing::Test {
  protected:
    AnimWorld() {
        world.addSubsystem(std::make_unique<AnimationSystem>());
        root = &buildRig(world);
        for (const char* name : {"Hips", "Spine", "Chest"})
            bones[name] = findByName(root->transform(), name);
        upperArm = findByName(root->transform(), "UpperArm_R");
        lowerArm = findByName(root->transform(), "LowerArm_R");
        hand = findByName(root->transform(), "Hand_R");
        controller = root->getComponent<AnimationController>();
    }
    // Graphs are data and do not change once used, so each call makes a new one.
    void use(std::vector<ParameterDef> params, std::vector<LayerDef> layers) {
        graphs.push_back(std::make_unique<StateGraph>());
        graphs.back()->setContent(std::move(params), std::move(layers));
        controller->setGraph(graphs.back().get());
    }

    World world;
    GameObject* root = nullptr;
    Transform* upperArm = nullptr;
    Transform* lowerArm = nullptr;
    Transform* hand = nullptr;
    std::map<std::string, Transform*> bones;
    AnimationController* controller = nullptr;
    std::vector<std::unique_ptr<StateGraph>> graphs;
};

}  // namespace animtest
