/*
 * Turns keyed tracks into a rotation or root height at a given time. Loading prepares the data: it
 * drops empty tracks, sorts keys, makes rotations unit length and marks spans where nothing
 * changes, and sampling relies on all of that. A sample goes from normalised time to seconds, then
 * to a key and a fraction, then to the one or two rotations to use.
 */
#include "platform/anim/Clip.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"

namespace platform::anim {

// Only the authored members are listed; heldToNext and held are worked out from them on loading.
const std::vector<FieldInfo>& RotationKey::fields() {
    static const std::vector<FieldInfo> f = {field("t", &RotationKey::time),
                                             field("rotation", &RotationKey::rotation)};
    return f;
}

const std::vector<FieldInfo>& HeightKey::fields() {
    static const std::vector<FieldInfo> f = {field("t", &HeightKey::time),
                                             field("height", &HeightKey::height)};
    return f;
}

const std::vector<FieldInfo>& BoneTrack::fields() {
    static const std::vector<FieldInfo> f = {field("bone", &BoneTrack::bone),
                                             field("keys", &BoneTrack::keys)};
    return f;
}

const TypeInfo& Clip::type() {
    static const TypeInfo info = makeType<Clip, DataAsset>(
        "AnimClip", {field("length", &Clip::length_), field("loop", &Clip::loop_),
                     field("tracks", &Clip::tracks_), field("rootHeight", &Clip::rootHeight_)});
    return info;
}

namespace {

// Index of the last key at or before `t` (keys are sorted, at least one).
template <class Key>
size_t keyBefore(const std::vector<Key>& keys, float t) {
    // The search finds the first key later than t, so the one before it is wanted. With keys at 0,
    // 0.5 and 1, t = 0.5 finds index 2 and gives 1; a t before the first key gives 0.
    auto it = std::upper_bound(keys.begin(), keys.end(), t,
                               [](float v, const Key& k) { return v < k.time; });
    return it == keys.begin() ? 0 : size_t(it - keys.begin()) - 1;
}

// Where `t` lies between key i and the next one (0 past the last key: it is held).
template <class Key>
float fractionAfter(const std::vector<Key>& keys, size_t i, float t) {
    if (i + 1 >= keys.size()) return 0;
    const float span = keys[i + 1].time - keys[i].time;
    // Two keys at the same time would divide by zero, so they count as fraction 0. The clamp holds
    // the first key for earlier times: keys at 0.5 and 1 with t = 0.2 give -0.6, which becomes 0.
    return span > 0 ? std::clamp((t - keys[i].time) / span, 0.0f, 1.0f) : 0.0f;
}

template <class Key>
void sortKeys(std::vector<Key>& keys) {
    // Stable, so keys sharing a time keep their authored order and keyBefore settles on the last
    // of them.
    std::stable_sort(keys.begin(), keys.end(),
                     [](const Key& a, const Key& b) { return a.time < b.time; });
}

// Bit for bit, so that a place found on one track is the place on every other.
bool sameKeyTimes(const BoneTrack& a, const BoneTrack& b) {
    return std::ranges::equal(a.keys, b.keys, [](const RotationKey& x, const RotationKey& y) {
        return std::memcmp(&x.time, &y.time, sizeof(float)) == 0;
    });
}

// Blending a rotation with itself gives the same bits at every fraction in [0, 1]: the step to
// the next key is an exact zero.
void markHeldSpans(std::vector<RotationKey>& keys) {
    for (size_t i = 0; i + 1 < keys.size(); ++i) {
        RotationKey& k = keys[i];
        k.heldToNext = std::memcmp(&k.rotation, &keys[i + 1].rotation, sizeof(Quat)) == 0;
        // Stored apart from the rotation because nlerp may change its last bits, and a held span
        // must match what the blend would give.
        if (k.heldToNext) k.held = nlerp(k.rotation, k.rotation, 1);
    }
}

}  // namespace

float Clip::localTime(float normalizedTime) const {
    if (!std::isfinite(normalizedTime)) normalizedTime = 0;
    // Looping wraps both ways: 1.25 and -0.75 both become 0.25, and exactly 1 goes back to 0.
    // Without looping, 1.25 stays at 1, the end of the clip.
    const float n = loop_ ? normalizedTime - std::floor(normalizedTime)
                          : std::clamp(normalizedTime, 0.0f, 1.0f);
    return n * length_;
}

Quat Clip::sampleRotation(const BoneTrack& track, float seconds) const {
    const RotationSpan s = rotationSpan(track, place(track, seconds));
    return s.to ? nlerp(*s.from, *s.to, s.fraction) : *s.from;
}

Clip::KeyPlace Clip::place(const BoneTrack& track, float seconds) const {
    const size_t i = keyBefore(track.keys, seconds);
    return {i, fractionAfter(track.keys, i, seconds)};
}

Clip::RotationSpan Clip::rotationSpan(const BoneTrack& track, KeyPlace at) const {
    const RotationKey& k = track.keys[at.key];
    // The fraction is 0 at the last key, so the code below this return can count on a next key.
    if (at.fraction <= 0) return {&k.rotation, nullptr, 0};
    if (k.heldToNext) return {&k.held, nullptr, 0};
    return {&k.rotation, &track.keys[at.key + 1].rotation, at.fraction};
}

float Clip::sampleRootHeight(float seconds) const {
    if (rootHeight_.empty()) return 0;
    const size_t i = keyBefore(rootHeight_, seconds);
    const float f = fractionAfter(rootHeight_, i, seconds);
    if (f <= 0) return rootHeight_[i].height;
    return rootHeight_[i].height + (rootHeight_[i + 1].height - rootHeight_[i].height) * f;
}

void Clip::setContent(float length, bool loop, std::vector<BoneTrack> tracks,
                      std::vector<HeightKey> rootHeight) {
    length_ = length;
    loop_ = loop;
    tracks_ = std::move(tracks);
    rootHeight_ = std::move(rootHeight);
    loaded();
}

void Clip::loaded() {
    // Written as a negated comparison so that NaN is caught along with zero and negative lengths.
    if (!(length_ > 0) || !std::isfinite(length_)) {
        logf("Animation clip {}: length {} is not a positive number; using 1", displayName(),
             length_);
        length_ = 1;
    }
    // A track without keys would have nothing to sample: drop it, keep the rest of the clip.
    std::erase_if(tracks_, [this](const BoneTrack& t) {
        if (!t.keys.empty()) return false;
        logf("Animation clip {}: track of bone \"{}\" has no keys; ignored", displayName(), t.bone);
        return true;
    });
    for (BoneTrack& t : tracks_) {
        // The order matters: spans are marked between neighbours, so keys must be sorted first,
        // and the marking compares bits, so rotations must already have their final unit values.
        sortKeys(t.keys);
        for (RotationKey& k : t.keys) k.rotation = glm::normalize(k.rotation);
        markHeldSpans(t.keys);
    }
    sortKeys(rootHeight_);
    // Runs after empty tracks are gone and keys are sorted, as it compares times position by
    // position. With no tracks at all it is true, so a caller must still check before taking the
    // first track.
    keysAligned_ = std::ranges::all_of(
        tracks_, [this](const BoneTrack& t) { return sameKeyTimes(t, tracks_.front()); });
}

}  // namespace platform::anim
