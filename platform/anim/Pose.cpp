/*
 * Samples clips into poses and combines poses by weighted sum, cross-fade or masked layer. Clips
 * write straight to the bones they drive and mark them touched; the later steps use those marks to
 * leave other bones alone. Blends go through a local NlerpBatch whose destructor writes the last
 * results, so rotations are complete only when the function returns.
 */
#include "platform/anim/Pose.h"

#include <algorithm>
#include <optional>

#include "platform/anim/NlerpBatch.h"

namespace platform::anim {

void Pose::reset(std::span<const Quat> bind) {
    rotations.assign(bind.begin(), bind.end());
    touched.assign(bind.size(), 0);
    rootHeight = 0;
    hasRootHeight = false;
}

void sampleClip(const Clip& clip, TrackBinding binding, float normalizedTime, Pose& out) {
    const float seconds = clip.localTime(normalizedTime);
    const auto& tracks = clip.tracks();
    std::optional<Clip::KeyPlace> shared;
    // With aligned keys one search serves the whole clip, instead of one for each track.
    if (clip.keysAligned() && !tracks.empty()) shared = clip.place(tracks.front(), seconds);
    NlerpBatch blends;
    for (size_t i = 0; i < tracks.size() && i < binding.size(); ++i) {
        const int bone = binding[i];
        if (bone < 0) continue;
        Quat& q = out.rotations[size_t(bone)];
        const Clip::KeyPlace at = shared ? *shared : clip.place(tracks[i], seconds);
        // The batch keeps a reference to q until it runs, so the rotations must not be resized
        // during the loop. A bone driven by two tracks could also be written out of order, hence
        // the rule of one track per bone.
        if (const Clip::RotationSpan s = clip.rotationSpan(tracks[i], at); s.to)
            blends.add(*s.from, *s.to, s.fraction, q);
        else
            q = *s.from;
        out.touched[size_t(bone)] = 1;
    }
    if (clip.hasRootHeight()) {
        out.rootHeight = clip.sampleRootHeight(seconds);
        out.hasRootHeight = true;
    }
}

void accumulate(Pose& sum, const Pose& pose, float weight) {
    for (size_t b = 0; b < sum.rotations.size(); ++b) {
        Quat q = pose.rotations[b];
        // q and -q are the same rotation, but adding them with equal weights would cancel to zero.
        // A sum that is still zero gives a dot product of 0 and takes the pose unflipped.
        if (glm::dot(sum.rotations[b], q) < 0) q = -q;
        sum.rotations[b] += q * weight;
        sum.touched[b] |= pose.touched[b];
    }
    sum.rootHeight += pose.rootHeight * weight;
    sum.hasRootHeight = sum.hasRootHeight || pose.hasRootHeight;
}

void normalizeSum(Pose& sum) {
    for (Quat& q : sum.rotations) {
        const float len = glm::length(q);
        // Rotations that cancelled out have no direction left to normalise, so the bone gets the
        // identity.
        q = len > 1e-6f ? q / len : quatIdentity();
    }
}

void crossMix(Pose& a, const Pose& b, float t) {
    NlerpBatch blends;
    for (size_t i = 0; i < a.rotations.size(); ++i) {
        if (!(a.touched[i] | b.touched[i])) continue;
        blends.add(a.rotations[i], b.rotations[i], t, a.rotations[i]);
        a.touched[i] = 1;
    }
    // Blends even when only one pose has a root height; after a reset the other counts as 0, so
    // 0.2 faded by 0.25 towards it gives 0.15.
    a.rootHeight += (b.rootHeight - a.rootHeight) * t;
    a.hasRootHeight = a.hasRootHeight || b.hasRootHeight;
}

void overlay(Pose& below, const Pose& layer, float weight, std::span<const uint8_t> mask) {
    NlerpBatch blends;
    for (size_t i = 0; i < below.rotations.size(); ++i) {
        // The mask is read by bone index, so it needs an entry for every bone the layer touches.
        if (!layer.touched[i] || !mask[i]) continue;
        blends.add(below.rotations[i], layer.rotations[i], weight, below.rotations[i]);
        below.touched[i] = 1;
    }
}

}  // namespace platform::anim
