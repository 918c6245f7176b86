/*
 * Checks animation data at load time and when it is set from code. The first two tests read the
 * shipped clips and the character graph through Resources, and the last builds a faulty clip and
 * graph by hand. Faulty parts must be named in the log and dropped or replaced, while the sound
 * parts beside them stay usable.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "AnimFixture.h"
#include "platform/anim/AnimTypes.h"
#include "platform/assets/Resources.h"
#include "platform/core/Log.h"

using namespace animtest;

namespace {

class AnimDataTest : public ::testing::Test {
  protected:
    AnimDataTest() {
        registerAnimTypes();
        res.addRoot(VANTOREL_SOURCE_DIR "/resources");
    }
    World world;
    // Built from `world`, so it has to be declared after it.
    Resources& res = world.addService(std::make_shared<Resources>(world));
};

TEST_F(AnimDataTest, EveryClipAndTheCharacterGraphLoadCleanly) {
    LogCapture log;
    for (const auto& entry :
         std::filesystem::directory_iterator(VANTOREL_SOURCE_DIR "/resources/Animations")) {
        // Resources are named without their extension, so the stem is enough.
        const std::string path = "Animations/" + entry.path().stem().string();
        EXPECT_NE(res.load(path), nullptr) << path;
    }
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
}

TEST_F(AnimDataTest, WeaponClassLayersCarryTheirPoses) {
    const auto* graph = res.load<StateGraph>("Animations/Character");
    ASSERT_NE(graph, nullptr);
    const char* classes[] = {"Pistol", "Shotgun", "Rifle", "FlameThrower", "Shuriken", "Health"};
    ASSERT_EQ(graph->layers().size(), 7u) << "the base layer and one per weapon class";
    // Layer 0 is the base, so class values count from 1 while the names array counts from 0: class
    // 3 is layer 3 and classes[2], "Rifle".
    for (int cls = 1; cls <= 6; ++cls) {
        const LayerDef& l = graph->layers()[size_t(cls)];
        EXPECT_EQ(l.name, classes[cls - 1]) << "a class's value is its layer number";
        for (const char* state : {"Idle", "Walk", "Shooting"})
            EXPECT_GE(l.findState(state), 0) << l.name << " " << state;
        EXPECT_FALSE(l.mask.empty()) << l.name << " drives the upper body only";
    }
    const LayerDef& base = graph->layers()[0];
    for (const char* state : {"Idle", "Walk", "Walk_Tree"}) EXPECT_GE(base.findState(state), 0);
}

TEST_F(AnimDataTest, BrokenDataIsNamedAndTheRestKept) {
    LogCapture log;
    Clip clip;
    clip.setResourcePath("Animations/Broken");
    // Two faults and one good track: the length falls back to 1, Spine is dropped for having no
    // keys, and Chest is the one track left.
    clip.setContent(-1, true, {{"Spine", {}}, {"Chest", {{0.5f, euler({0, 10, 0})}}}});
    EXPECT_TRUE(
        log.contains("Animation clip Animations/Broken: length -1 is not a positive number"));
    EXPECT_TRUE(
        log.contains("Animation clip Animations/Broken: track of bone \"Spine\" has no keys"));
    EXPECT_EQ(clip.length(), 1);
    ASSERT_EQ(clip.tracks().size(), 1u);

    StateGraph graph;
    graph.setResourcePath("Animations/BrokenGraph");
    StateDef noClip;
    noClip.name = "Empty";
    StateDef blend;
    blend.name = "Blend";
    blend.blendX = "Undeclared";
    blend.blendY = "Undeclared";
    // The blend has a usable motion, so the undeclared parameters are the only reason left to
    // reject it.
    blend.motions = {{&clip, {0, 0}}};
    LayerDef l = layer("Base", {noClip, blend, clipState("Fine", clip)});
    l.defaultState = "Missing";
    // The empty parameter list is what makes "Undeclared" undeclared. Of the three states passed
    // in, only "Fine" survives.
    graph.setContent({}, {l});
    EXPECT_TRUE(log.contains(
        "Animation graph Animations/BrokenGraph: layer \"Base\" state \"Empty\": no clip and no "
        "blend motions; state ignored"));
    EXPECT_TRUE(log.contains("state \"Blend\": a blend parameter is not declared"));
    EXPECT_TRUE(log.contains("default state \"Missing\" does not exist"));
    ASSERT_EQ(graph.layers()[0].states.size(), 1u);
    EXPECT_EQ(graph.layers()[0].states[0].name, "Fine");
}

}  // namespace
