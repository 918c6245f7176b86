#pragma once
// Owns every tween and sequence of a world and advances them once per frame (step 6, through
// TweenSubsystem). Tweens live in a pool of fixed-size chunks: creating and finishing them in
// steady state allocates nothing, and a slot stays put while callbacks create more tweens.
//
// Game code reaches it through the handles and free functions of Tween.h and Shortcuts.h.
#include <array>
#include <memory>
#include <span>
#include <vector>

#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace platform::tween {

namespace detail {

enum class Kind : uint8_t { Value, Euler, Path, Jump, Sequence };
enum class Phase : uint8_t { Free, Alive, Done, Killed };

// What the frame loop reads for every tween.
struct Slot {
    uint32_t generation = 1;
    Phase phase = Phase::Free;
    Kind kind = Kind::Value;
    LoopKind loopKind = LoopKind::Restart;
    Ease ease = kDefaultEase;
    RotateMode rotateMode = RotateMode::Fast;
    uint8_t hooks = 0;  // bit per Hook that has a callback
    bool started = false;
    bool delayDone = false;
    bool complete = false;
    bool unscaled = false;
    bool relative = false;
    bool snapping = false;
    bool fromSet = false;
    bool paused = false;
    bool inSequence = false;
    ObjectId target;
    ObjectId owner;  // the scene object of a component target: killing by it finds the tween
    ObjectId link;
    float duration = 0;
    float delay = 0;
    float elapsedDelay = 0;
    float timeScale = 1;
    float overshoot = kDefaultOvershoot;
    float period = kDefaultPeriod;
    int loops = 1;
    int completedLoops = 0;
    double position = 0;  // over all loops
    Vec4 start{0};
    Vec4 change{0};
    Setter set;
};

struct SequenceItem {
    TweenId child;  // none for a callback
    float at = 0;
    bool fired = false;
    Callback fn;
};

// Read only at start-up, for callbacks, paths, curves and sequences.
struct Cold {
    Getter get;
    std::array<Callback, size_t(Hook::Count)> hooks;
    Vec4 end{0};
    int curve = -1;            // index of the pooled key buffer of a designer-curve ease
    std::vector<Vec3> points;  // path waypoints, then the start prepended
    std::vector<float> times;  // path: cumulative length fraction per waypoint
    float pathLength = 0;
    int jumps = 1;
    // Sequences.
    std::vector<SequenceItem> items;  // stable by start time
    float lastInsert = 0;
    float playhead = 0;  // eased position inside the current loop
};

}  // namespace detail

class TweenManager {
  public:
    TweenManager();
    ~TweenManager();
    TweenManager(const TweenManager&) = delete;
    TweenManager& operator=(const TweenManager&) = delete;

    // The manager of the current world (the last one made that is still alive).
    static TweenManager* current();

    // One frame: scaled and real seconds. Tweens created during it start advancing next frame.
    void update(float scaledDelta, float realDelta);

    // The library's own time scale, applied to scaled and unscaled tweens alike.
    void setGlobalTimeScale(float s) { globalTimeScale_ = s; }
    float globalTimeScale() const { return globalTimeScale_; }

    // ---- Creation (the shortcuts go through these) ----
    TweenId createValue(const Object* target, const Vec4& end, float duration, Getter get,
                        Setter set);
    TweenId createEuler(const Object* target, const Vec3& end, float duration, RotateMode mode,
                        Getter get, Setter set);
    TweenId createPath(const Object* target, std::span<const Vec3> points, float duration,
                       Getter get, Setter set);
    TweenId createJump(const Object* target, const Vec3& end, float power, int jumps,
                       float duration, bool snapping, Getter get, Setter set);
    TweenId createSequence();

    // ---- Sequences ----
    void insert(TweenId sequence, float at, TweenId child);
    void append(TweenId sequence, TweenId child);
    void join(TweenId sequence, TweenId child);
    void prepend(TweenId sequence, TweenId child);
    void insertCallback(TweenId sequence, float at, Callback fn);
    void appendInterval(TweenId sequence, float seconds);
    void prependInterval(TweenId sequence, float seconds);
    float lastInsertTime(TweenId sequence) const;

    // ---- Control ----
    void kill(TweenId id, bool complete);
    void complete(TweenId id);
    int killTweensOf(ObjectId target, bool complete);
    int killAll(bool complete);
    int countTweensOf(ObjectId target) const;
    int aliveCount() const;

    // The live slot a handle names, or null.
    detail::Slot* slot(TweenId id);
    const detail::Slot* slot(TweenId id) const;
    detail::Cold& cold(TweenId id) { return coldAt(id.index); }
    void setFrom(TweenId id, const Vec4& from, bool applyNow);
    // The target, and the scene object that owns it when it is a component.
    static void setTarget(detail::Slot& s, const Object* target);
    void setCurve(TweenId id, const Curve& curve);

  private:
    static constexpr uint32_t kChunkBits = 8;
    static constexpr uint32_t kChunkSize = 1u << kChunkBits;
    struct Chunk {
        std::array<detail::Slot, kChunkSize> slots;
        std::array<detail::Cold, kChunkSize> cold;
    };

    detail::Slot& slotAt(uint32_t i) {
        return chunks_[i >> kChunkBits]->slots[i & (kChunkSize - 1)];
    }
    const detail::Slot& slotAt(uint32_t i) const {
        return chunks_[i >> kChunkBits]->slots[i & (kChunkSize - 1)];
    }
    detail::Cold& coldAt(uint32_t i) {
        return chunks_[i >> kChunkBits]->cold[i & (kChunkSize - 1)];
    }
    const detail::Cold& coldAt(uint32_t i) const {
        return chunks_[i >> kChunkBits]->cold[i & (kChunkSize - 1)];
    }
    TweenId idOf(uint32_t i) const { return {serial_, i, slotAt(i).generation}; }

    uint32_t allocate(detail::Kind kind, const Object* target, float duration);
    uint32_t createLeaf(detail::Kind kind, const Object* target, const Vec4& end, float duration,
                        Getter get, Setter set);
    void release(uint32_t i);
    void step(detail::Slot& s, uint32_t i, float delta);
    // Moves a tween or sequence to `position` (over all loops); returns false when it went away.
    bool moveTo(uint32_t i, double position);
    bool moveTo(detail::Slot& s, uint32_t i, double position);
    bool begin(detail::Slot& s, uint32_t i, Object*& target);
    bool settle(detail::Slot& s, uint32_t i, bool complete);
    bool moveLeaf(detail::Slot& s, uint32_t i, double position);
    bool moveSequence(detail::Slot& s, uint32_t i, double position);
    void playChildren(uint32_t i, float from, float to);
    void rewindChildren(uint32_t i);
    bool resolveTargets(const detail::Slot& s, Object*& target);
    void startUp(uint32_t i, Object* target);
    void startPath(uint32_t i, const Vec3& current);
    void apply(detail::Slot& s, uint32_t i, Object* target, float eased, int leg);
    Vec3 pathPoint(uint32_t i, float fraction);
    Vec3 jumpPoint(uint32_t i, float eased);
    float ease(const detail::Slot& s, uint32_t i, float time, float duration);
    // Runs a callback; false when it killed its own tween.
    bool fire(const detail::Slot& s, uint32_t i, detail::Hook hook);
    void finish(uint32_t i, detail::Phase phase, bool runKillHook);
    template <class Match>
    int killMatching(bool complete, Match match);
    bool canGrow(TweenId sequence);
    bool canJoin(TweenId sequence, TweenId child);

    uint32_t serial_;
    std::vector<std::unique_ptr<Chunk>> chunks_;
    uint32_t used_ = 1;  // slot 0 is never handed out
    // Free slots per kind, so a sequence or path reuses a slot whose vectors kept their room.
    std::array<std::vector<uint32_t>, 5> free_;
    std::vector<std::vector<Keyframe>> curves_;  // key buffers of curve eases, reused
    std::vector<int> freeCurves_;
    std::vector<uint32_t> active_;  // top-level tweens in creation order
    float globalTimeScale_ = 1;
    bool listChanged_ = false;  // something ended or joined a sequence since the last tidy-up
};

}  // namespace platform::tween
