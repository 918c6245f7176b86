// Blends worked out four at a time must give what nlerp gives, bit for bit: the game's replays
// depend on the poses, and so do the layers and fades built on them.
#include <gtest/gtest.h>

#include <cstring>
#include <limits>

#include "AnimFixture.h"
#include "platform/anim/NlerpBatch.h"
#include "platform/anim/Pose.h"

using namespace animtest;

namespace {

bool sameBits(const Quat& a, const Quat& b) {
    return std::memcmp(&a, &b, sizeof(Quat)) == 0;
}

struct Blend {
    Quat a, b;
    float t;
};

// Edge cases of nlerp: the far hemisphere, fractions outside [0, 1], a blend through zero length,
// negative zeros, quaternions not of unit length.
const Blend kBlends[] = {
    {euler({0, 10, 0}), euler({0, 80, 0}), 0.25f},
    {euler({0, 10, 0}), -euler({0, 80, 0}), 0.6f},  // the shorter arc flips b
    {euler({30, 0, 0}), euler({0, 0, 45}), 0},
    {euler({30, 0, 0}), euler({0, 0, 45}), 1},
    {euler({30, 0, 0}), euler({0, 0, 45}), -0.5f},
    {euler({30, 0, 0}), euler({0, 0, 45}), 1.75f},
    {Quat(0, 1, 0, 0), Quat(0, -1, 0, 0), 0.5f},  // opposite: the flip makes them equal
    {Quat(0.5f, 0.5f, 0.5f, 0.5f), Quat(-0.5f, 0.5f, -0.5f, 0.5f), 0.5f},  // dot 0, no flip
    {Quat(1, 0, 0, 0), Quat(-1, 0, 0, 0), 0.5f},
    {Quat(0.8f, -0.0f, 0.6f, 0.0f), Quat(0.8f, -0.0f, 0.6f, 0.0f), 0.3f},
    {Quat(-0.0f, -0.0f, -1, -0.0f), Quat(0, 0, 1, 0), 0.7f},
    {Quat(3, 1, -2, 0.5f), Quat(0.1f, 0.2f, 0.3f, 0.4f), 0.45f},
    {Quat(1e-7f, 0, 0, 0), Quat(-1e-7f, 1e-8f, 0, 0), 0.5f},  // shorter than the cut-off
    {Quat(0.6f, 0, 0, 0.8f), Quat(0.6f, 0, 0.8f, 0), std::numeric_limits<float>::quiet_NaN()},
};

TEST(NlerpBatch, EveryBlendHasTheBitsOfNlerpWhateverHowManyAreBatched) {
    constexpr size_t kCount = std::size(kBlends);
    for (size_t count = 1; count <= kCount; ++count) {
        std::vector<Quat> out(count);
        {
            NlerpBatch batch;
            for (size_t i = 0; i < count; ++i)
                batch.add(kBlends[i].a, kBlends[i].b, kBlends[i].t, out[i]);
        }
        for (size_t i = 0; i < count; ++i)
            EXPECT_TRUE(sameBits(out[i], nlerp(kBlends[i].a, kBlends[i].b, kBlends[i].t)))
                << "blend " << i << " of " << count;
    }
}

TEST(NlerpBatch, TheResultMayOverwriteAnInput) {
    std::vector<Quat> a, b;
    for (const Blend& c : kBlends) a.push_back(c.a), b.push_back(c.b);
    {
        NlerpBatch batch;
        for (size_t i = 0; i < a.size(); ++i)
            batch.add(a[i], b[i], kBlends[i].t, i % 2 ? a[i] : b[i]);
    }
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(sameBits(i % 2 ? a[i] : b[i], nlerp(kBlends[i].a, kBlends[i].b, kBlends[i].t)))
            << "blend " << i;
}

// The pose functions blend only the bones they should, each as nlerp would.
TEST(PoseBlends, OverlayAndCrossMixBlendTheirBonesAsNlerp) {
    Pose below, layer;
    for (const Blend& c : kBlends) {
        below.rotations.push_back(c.a);
        layer.rotations.push_back(c.b);
    }
    const size_t n = below.rotations.size();
    for (size_t i = 0; i < n; ++i) {
        below.touched.push_back(i % 3 == 0);
        layer.touched.push_back(i % 2 == 0);
    }
    std::vector<uint8_t> mask(n);
    for (size_t i = 0; i < n; ++i) mask[i] = i % 4 != 2;
    for (const float weight : {0.0f, 0.35f, 1.0f}) {
        Pose overlaid = below, mixed = below;
        overlay(overlaid, layer, weight, mask);
        crossMix(mixed, layer, weight);
        for (size_t i = 0; i < n; ++i) {
            const Quat blended = nlerp(below.rotations[i], layer.rotations[i], weight);
            const bool overlays = layer.touched[i] && mask[i];
            const bool mixes = layer.touched[i] || below.touched[i];
            EXPECT_TRUE(sameBits(overlaid.rotations[i], overlays ? blended : below.rotations[i]))
                << "overlay, weight " << weight << ", bone " << i;
            EXPECT_TRUE(sameBits(mixed.rotations[i], mixes ? blended : below.rotations[i]))
                << "cross-mix, weight " << weight << ", bone " << i;
        }
    }
}

// Of two tracks of one bone in a clip the later shows, also when the earlier one blends keys and
// the later holds.
TEST_F(AnimWorld, TheLaterOfTwoTracksOfABoneShows) {
    Clip clip;
    const Quat held = euler({0, 30, 0});
    clip.setContent(1, true,
                    {{"Spine", {{0, euler({0, 0, 0})}, {1, euler({0, 90, 0})}}},
                     {"Spine", {{0, held}, {1, held}}},
                     {"Chest", {{0, held}, {1, euler({0, 90, 0})}}},
                     {"Chest", {{0, euler({0, 0, 0})}, {1, euler({0, 60, 0})}}}});
    use({}, {layer("Base", {clipState("Both", clip)})});
    controller->play("Both", 0, 0.5f);
    controller->setSpeed(0);
    world.step(1);
    EXPECT_TRUE(sameBits(bones["Spine"]->localRotation(), clip.tracks()[1].keys[0].held));
    EXPECT_TRUE(sameBits(bones["Chest"]->localRotation(),
                         nlerp(euler({0, 0, 0}), euler({0, 60, 0}), 0.5f)));
}

}  // namespace
