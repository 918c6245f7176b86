/*
 * Pins the shared random generator to known outputs for given seeds, and checks that its state can
 * be saved, put back and left alone by private generators. The state is global to the process, so
 * each test seeds it first and none relies on what ran before.
 */
#include <gtest/gtest.h>

#include "platform/core/Random.h"

using platform::Random;

TEST(Random, SeedsGiveTheKnownSequences) {
    struct Case {
        int seed;
        Random::State state;
        uint32_t first[3];
        // All three are first draws after a fresh initState, so they belong to first[0]. For seed
        // 0, range10 is (1 - 0.5841396) * 10 = 4.158604, counted down from the upper bound, and
        // intRange is 1900725526 % 10 = 6.
        float value, range10;
        int intRange;
    };
    const Case cases[] = {
        {0, {0, 1, 1812433254u, 1900727103u}, {1900725526u, 1900725046u, 559298752u}, 0.5841396f, 4.158604f, 6},
        {1, {1, 1812433254u, 1900727103u, 3690981084u}, {3690984874u, 2346916618u, 2899782266u}, 0.9996847f, 0.003152847f, 4},
        {42, {42, 3107752595u, 1225807616u, 4076950273u}, {4076870683u, 2922739962u, 1700172395u}, 0.000857711f, 9.991423f, 3},
    };
    for (const auto& c : cases) {
        Random::initState(c.seed);
        EXPECT_EQ(Random::state(), c.state);
        for (uint32_t expected : c.first) EXPECT_EQ(Random::next(), expected);
        Random::initState(c.seed);
        EXPECT_NEAR(Random::value(), c.value, 1e-6f);
        Random::initState(c.seed);
        EXPECT_NEAR(Random::range(0.0f, 10.0f), c.range10, 1e-5f);
        Random::initState(c.seed);
        EXPECT_EQ(Random::range(0, 10), c.intRange);
    }
}

TEST(Random, StateCanBeSavedAndRestored) {
    Random::initState(7);
    Random::next();
    // Taken after one draw, so the restore is checked in mid-sequence and not just at a seed.
    const Random::State saved = Random::state();
    const uint32_t a = Random::next(), b = Random::next();
    Random::setState(saved);
    EXPECT_EQ(Random::next(), a);
    EXPECT_EQ(Random::next(), b);
}

TEST(Random, IntRangeEdges) {
    Random::initState(3);
    const auto before = Random::state();
    EXPECT_EQ(Random::range(5, 5), 5);
    EXPECT_EQ(Random::state(), before) << "equal bounds draw nothing";
    for (int i = 0; i < 200; ++i) {
        const int v = Random::range(-3, 4);
        EXPECT_GE(v, -3);
        EXPECT_LT(v, 4);
        const int r = Random::range(10, 2);  // reversed bounds: (2, 10]
        EXPECT_GT(r, 2);
        EXPECT_LE(r, 10);
    }
}

TEST(Random, PrivateGeneratorLeavesTheGlobalSequenceAlone) {
    Random::initState(11);
    const auto before = Random::state();
    Random::Generator g(99);
    g.range(0, 100);
    g.value();
    EXPECT_EQ(Random::state(), before);
}
