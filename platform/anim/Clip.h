#pragma once
// A keyframed clip: local rotations of named bones and the height of the root bone over time.
// Authored as data ({"type": "AnimClip", ...}); bones are named, not pathed, so one clip fits every
// rig that uses the same bone names.
#include <string>
#include <vector>

#include "platform/core/DataAsset.h"
#include "platform/core/Math.h"

namespace platform::anim {

struct RotationKey {
    float time = 0;
    Quat rotation{1, 0, 0, 0};  // authored as Euler degrees
    // Set on loading when the next key has the same rotation: what blending between the two gives
    // at every point, worked out once (a held pose is common in the clips).
    bool heldToNext = false;
    Quat held{1, 0, 0, 0};
    static const std::vector<FieldInfo>& fields();
};

struct HeightKey {
    float time = 0;
    float height = 0;
    static const std::vector<FieldInfo>& fields();
};

struct BoneTrack {
    std::string bone;
    std::vector<RotationKey> keys;
    static const std::vector<FieldInfo>& fields();
};

class Clip final : public DataAsset {
  public:
    PLATFORM_TYPE()

    float length() const { return length_; }
    bool looping() const { return loop_; }
    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    bool hasRootHeight() const { return !rootHeight_.empty(); }

    // Seconds into the clip for a normalised time: wrapped when looping, held at the ends when not.
    float localTime(float normalizedTime) const;
    Quat sampleRotation(const BoneTrack& track, float seconds) const;
    // Where a time falls among a track's keys: the last key at or before it and how far it is
    // towards the next (0 past the last key).
    struct KeyPlace {
        size_t key;
        float fraction;
    };
    KeyPlace place(const BoneTrack& track, float seconds) const;
    // Whether all tracks have their keys at the same times, so that one place serves them all.
    bool keysAligned() const { return keysAligned_; }
    // What sampleRotation blends: `to` is null when the rotation is `from` as it is.
    struct RotationSpan {
        const Quat* from;
        const Quat* to;
        float fraction;
    };
    RotationSpan rotationSpan(const BoneTrack& track, KeyPlace at) const;
    float sampleRootHeight(float seconds) const;

    // For clips built in code (tests, tools); sorts keys and checks them like loading does.
    void setContent(float length, bool loop, std::vector<BoneTrack> tracks,
                    std::vector<HeightKey> rootHeight = {});
    void loaded() override;

  private:
    float length_ = 1;
    bool loop_ = true;
    std::vector<BoneTrack> tracks_;
    std::vector<HeightKey> rootHeight_;
    bool keysAligned_ = false;
};

}  // namespace platform::anim
