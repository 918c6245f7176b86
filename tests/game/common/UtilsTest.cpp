/*
 * Checks the stateless helpers for angles, ranges, strings, layers, vectors and collections,
 * mostly with fixed inputs and worked results. Where a helper draws random numbers, the test
 * checks a property that holds for each draw, or counts outcomes over thousands of draws and
 * allows a wide band around the expected count. Cases that need objects or frames build their own
 * local world, so they share no scene state.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "game/common/CollectionsExtensions.h"
#include "game/common/MethodDelayer.h"
#include "game/common/Utils.h"
#include "game/common/VectorExtensions.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/core/World.h"

using namespace Vantorel;
using platform::Random;

// Limits may be negative while results are given in 0 to 360. 350 means -10 and lies within -30 to
// 30, so it comes back unchanged; 300 means -60 and is raised to -30, given as 330. Outside the
// range the nearer limit wins: 180 is 160 away from 20 but 170 from 10.
TEST(Utils, ClampAngleAcrossZero) {
    struct Case {
        float value, min, max, expected;
    };
    const Case cases[] = {{350, -30, 30, 350}, {300, -30, 30, 330}, {40, -30, 30, 30}, {180, 10, 20, 20},
                          {10, -30, 30, 10},   {0, 10, 20, 10}};
    for (const auto& c : cases) EXPECT_FLOAT_EQ(Utils::ClampAngle(c.value, c.min, c.max), c.expected) << c.value;
}

TEST(Utils, ReMapAndRange) {
    EXPECT_FLOAT_EQ(Utils::ReMap(5, 0, 10, 100, 200), 150);
    EXPECT_FLOAT_EQ(Utils::ReMap(20, 0, 10, 0, 1), 2) << "no clamping";
    // The distance of 0.5 equals the tolerance exactly, so the limit itself counts as in range.
    EXPECT_TRUE(Utils::IsInRange(1, 1.5f, 0.5f));
    EXPECT_FALSE(Utils::IsInRange(1, 1.6f, 0.5f));
}

TEST(Utils, SeededDrawLeavesTheGlobalSequenceUntouched) {
    Random::initState(5);
    const int expectedNext = Random::range(0, 1000);
    // Seeding with 5 again rewinds the global sequence, so the next global draw must be
    // expectedNext unless the seeded helper disturbs the state.
    Random::initState(5);
    const int a = Utils::GetRandomNumberWithSeed(10 + 31231231, 3, 11);
    const int b = Utils::GetRandomNumberWithSeed(10 + 31231231, 3, 11);
    EXPECT_EQ(a, b);
    // The lower bound can be drawn, the upper one cannot.
    EXPECT_GE(a, 3);
    EXPECT_LT(a, 11);
    EXPECT_EQ(Random::range(0, 1000), expectedNext);
}

TEST(Utils, PercentChanceBounds) {
    Random::initState(1);
    int fails100 = 0;
    for (int i = 0; i < 20000; ++i) {
        EXPECT_FALSE(Utils::HasPercentChance(0));
        EXPECT_TRUE(Utils::HasPercentChance(101));
        if (!Utils::HasPercentChance(100)) ++fails100;
    }
    // The draw is uniform on [1, 101]: 100 fails with probability 1/100.
    EXPECT_GT(fails100, 100);
    // 20000 draws give 200 expected failures with a standard deviation of about 14, so both limits
    // lie at least seven deviations away.
    EXPECT_LT(fails100, 320);
}

TEST(Utils, Strings) {
    EXPECT_EQ(Utils::ReplaceFirstOccurance("a-b-c", "-", "+"), "a+b-c");
    EXPECT_EQ(Utils::ReplaceFirstOccurance("abc", "x", "+"), "abc");
    EXPECT_EQ(Utils::GenerateRandomAlphaNumericString(0), "");
    EXPECT_EQ(Utils::GenerateRandomAlphaNumericString(-4), "");
    const std::string s = Utils::GenerateRandomAlphaNumericString(500);
    EXPECT_EQ(s.size(), 500u);
    EXPECT_TRUE(std::all_of(s.begin(), s.end(), [](char c) { return std::islower(c) || std::isdigit(c); }));
}

TEST(Utils, NoiseOnAngleIsSinesOfTwoDraws) {
    // Equal bounds pin both draws to 90, and the sine is 1 only if the angle is taken in degrees.
    const platform::Vec3 v = Utils::AddNoiseOnAngle(90, 90);
    EXPECT_NEAR(v.x, 1, 1e-6f);
    EXPECT_EQ(v.y, 0);
    EXPECT_NEAR(v.z, 1, 1e-6f);
}

TEST(Utils, ChangeLayerRecursivelyReachesInactiveChildren) {
    platform::World world;
    auto& root = world.createObject("Root");
    auto& child = world.createObject("Child", &root.transform());
    child.setActive(false);
    Utils::ChangeLayerRecursively(&root, platform::LayerMask{1u << 9});
    EXPECT_EQ(root.layer(), 9);
    EXPECT_EQ(child.layer(), 9);
    Utils::ChangeLayerRecursively(nullptr, platform::LayerMask{1u << 9});  // ignored
    platform::LogCapture log;
    // This mask has bits 1 and 2 set. The call logs and leaves the object's layer as it was.
    Utils::ChangeLayerRecursively(&root, platform::LayerMask{0b110});
    EXPECT_EQ(root.layer(), 9) << "a mask of several layers names no single one";
    EXPECT_TRUE(log.contains("names no single layer"));
}

TEST(Utils, InspectorAnglesAreSigned) {
    platform::World world;
    auto& o = world.createObject("O");
    // Angles above 180 come back less a full turn: 200 becomes -160 and 350 becomes -10.
    o.transform().setEulerAngles({-20, 200, 350});
    const platform::Vec3 a = Utils::GetInspectorAngleValue(o);
    EXPECT_NEAR(a.x, -20, 1e-3f);
    EXPECT_NEAR(a.y, -160, 1e-3f);
    EXPECT_NEAR(a.z, -10, 1e-3f);
}

TEST(VectorExtensions, RotateTurnsXTowardsY) {
    const platform::Vec2 r = VectorExtensions::Rotate({1, 0}, 90);
    EXPECT_NEAR(r.x, 0, 1e-6f);
    EXPECT_NEAR(r.y, 1, 1e-6f);
    const platform::Vec2 back = VectorExtensions::Rotate({0, 1}, -90);
    EXPECT_NEAR(back.x, 1, 1e-6f);
}

TEST(CollectionsExtensions, PicksShufflesAndDumps) {
    Random::initState(3);
    std::vector<int> empty;
    // Index 0 is also the answer for an empty collection, where it names no element, so a caller
    // has to check for emptiness before using it. GetRandomItem throws instead.
    EXPECT_EQ(CollectionsExtensions::GetRandomIndex(empty), 0);
    EXPECT_THROW(CollectionsExtensions::GetRandomItem(empty), std::out_of_range);

    int swapped = 0;
    for (int i = 0; i < 2000; ++i) {
        std::array<int, 2> pair{1, 2};
        CollectionsExtensions::Shuffle(pair);
        if (pair[0] == 2) ++swapped;
    }
    // A fair shuffle swaps a pair half the time, about 1000 of 2000 with a deviation of about 22.
    // One that always moved every element would give 2000, and one that did nothing would give 0.
    EXPECT_GT(swapped, 850);
    EXPECT_LT(swapped, 1150);

    std::vector<int> many{1, 2, 3, 4, 5, 6};
    CollectionsExtensions::Shuffle(many);
    std::vector<int> sorted = many;
    std::sort(sorted.begin(), sorted.end());
    // Sorting undoes the order, so this shows that no element was lost or duplicated.
    EXPECT_EQ(sorted, (std::vector<int>{1, 2, 3, 4, 5, 6}));

    int a = 1, b = 2;
    const std::vector<int*> withNulls{&a, nullptr, &b};
    EXPECT_EQ(CollectionsExtensions::RemoveNullElements(withNulls), (std::vector<int*>{&a, &b}));

    platform::LogCapture log;
    // The last argument chooses the layout: true joins the elements on one line, false logs one
    // line for each. The header line comes first in both.
    CollectionsExtensions::DebugList(std::vector<int>{4, 5}, "nums", true);
    CollectionsExtensions::DebugArray(std::array<int, 2>{7, 8}, "arr", false);
    EXPECT_EQ(log.lines(), (std::vector<std::string>{"-- Debugging list nums (Count = 2) --", "4, 5",
                                                     "-- Debugging array arr (Length = 2) --", "7", "8"}));
}

TEST(MethodDelayer, WaitsInRealTimeFromTheFrameOfTheCall) {
    platform::World world;
    world.time().timeScale = 0;  // real time goes on
    int calls = 0;
    MethodDelayer::DelayMethodByTimeAsync([&] { ++calls; }, 0);
    EXPECT_EQ(calls, 1) << "no delay calls at once";
    world.frame(0.02f);
    MethodDelayer::DelayMethodByTimeAsync([&] { ++calls; }, 0.05f);  // 0.02 counted already
    world.frame(0.02f);  // 0.04
    EXPECT_EQ(calls, 1);
    world.frame(0.02f);  // 0.06: the wait has passed; the call comes at the next turn
    world.frame(0.02f);
    EXPECT_EQ(calls, 2);
}
