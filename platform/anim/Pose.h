#pragma once
// A pose of a bound rig: one local rotation per bone and the root bone's height offset, with a
// flag per bone telling whether any clip drove it (an override layer changes only those).
#include <cstdint>
#include <span>
#include <vector>

#include "platform/anim/Clip.h"
#include "platform/core/Math.h"

namespace platform::anim {

struct Pose {
    std::vector<Quat> rotations;
    std::vector<uint8_t> touched;
    float rootHeight = 0;
    bool hasRootHeight = false;

    // Back to the bind rotations, nothing touched.
    void reset(std::span<const Quat> bind);
};

// Which bone each track of a clip drives in a bound rig (-1: none). A bone appears once at most.
using TrackBinding = std::span<const int>;

// Writes the clip at `normalizedTime` over the pose's tracked bones.
void sampleClip(const Clip& clip, TrackBinding binding, float normalizedTime, Pose& out);

// Adds `weight` of `pose` to a running weighted sum (rotations kept on one hemisphere).
void accumulate(Pose& sum, const Pose& pose, float weight);
// Turns a weighted sum back into unit rotations.
void normalizeSum(Pose& sum);

// `a` := a blended towards `b` by `t` on every bone either of them drives.
void crossMix(Pose& a, const Pose& b, float t);
// `below` := below blended towards `layer` by `weight` on bones the layer drives and `mask` allows.
// The root height stays the one of the layers below: only the base layer moves the root.
void overlay(Pose& below, const Pose& layer, float weight, std::span<const uint8_t> mask);

}  // namespace platform::anim
