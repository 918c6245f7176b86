/*
 * Runs tweens from a pool: each has a Slot and a Cold record under one index, and active_ lists
 * the indexes to visit. Each frame update passes time to step, which waits out the delay and calls
 * moveTo with an absolute position; a leaf applies its value there, and a sequence moves its
 * children through the same moveTo. Rewinding and jumping to the end use that path too. Endings
 * have two stages: finish marks the slot dead at once, and the sweep at the end of update releases
 * it, so slots stay valid while callbacks run.
 */
#include "platform/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace platform::tween {

using detail::Cold;
using detail::Hook;
using detail::Kind;
using detail::Phase;
using detail::SequenceItem;
using detail::Slot;

namespace {

// Live managers, newest last; the newest is current.
std::vector<TweenManager*>& liveManagers() {
    // Built on first use, so a manager constructed during static initialisation finds the list
    // ready.
    static std::vector<TweenManager*> managers;
    return managers;
}
// Gives each manager its own number, by which slot() refuses ids of another manager even when
// index and generation match.
uint32_t nextSerial = 0;

// Steps shorter than this are skipped: they would change nothing visible.
constexpr float kMinDelta = 1e-6f;
// Closer than this, the current position counts as the first waypoint (the engine's vector ==).
constexpr float kSamePointSq = 1e-10f;

// The same mapping as in detail::setHook; the two must change together, or fire would test the
// wrong bit.
uint8_t bit(Hook h) {
    return uint8_t(1u << unsigned(h));
}

// An exception let through would leave update halfway, with later tweens not moved and dead slots
// not released.
void runGuarded(const Callback& fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        logf("Exception in a tween callback: {}", e.what());
    } catch (...) {
        log("Exception in a tween callback");
    }
}

double fullDuration(const Slot& s) {
    // Infinity lets endless tweens share the comparisons with finite ones: no position reaches
    // their end.
    return s.loops < 0 ? std::numeric_limits<double>::infinity() : double(s.duration) * s.loops;
}

// Where a position falls: the loop (leg) it is in, the time inside that leg, the loops finished.
struct LoopPoint {
    bool complete;
    // Equal to leg until the end; there finished is one more, because leg stays on the last loop.
    int finished;
    int leg;
    float time;
    double position;
};

// With a duration of 2 and 3 loops, position 5 gives finished 2, leg 2, time 1; position 6 gives
// complete, finished 3, leg 2, time 2.
LoopPoint locate(const Slot& s, double to) {
    const float d = s.duration;
    // A zero-length tween is complete at any position, and an endless one counts as a single loop.
    // Returning here also keeps the division below away from zero.
    if (d <= 0) {
        const int legs = std::max(s.loops, 1);
        return {true, legs, legs - 1, 0, 0};
    }
    // The end belongs to the last leg at its full time, not to time 0 of a further leg, which
    // would show the start value again.
    if (s.loops >= 0 && to >= fullDuration(s))
        return {true, s.loops, s.loops - 1, d, fullDuration(s)};
    to = std::max(to, 0.0);
    // Mostly still in the loop of the last update: no division needed.
    const double base = double(s.completedLoops) * d;
    const int legs = to >= base && to < base + d ? s.completedLoops : int(to / d);
    // The subtraction is done in double and narrowed afterwards, so a tween that has looped for
    // hours keeps its precision inside the leg.
    return {false, legs, legs, float(to - double(legs) * d), to};
}

// A tween is on an object when that object is its target or owns its target component.
bool targets(const Slot& s, ObjectId object) {
    return s.target == object || s.owner == object;
}

// Legs count from 0, so a yoyo runs forward on 0, 2, 4 and backward on 1, 3, 5.
bool backwardLeg(const Slot& s, int leg) {
    return s.loopKind == LoopKind::Yoyo && (leg & 1);
}

// Turns each axis the short way: from 350 to 10 the difference -340 becomes 20, and from 10 to 350
// it becomes -20. With both angles within 0 to 360 one correction is enough; exactly 180 is left
// as it is.
Vec4 fastChange(const Vec4& start, const Vec4& end) {
    Vec4 c(0);
    for (int a = 0; a < 3; ++a) {
        c[a] = std::fmod(end[a], 360.0f) - start[a];
        if (c[a] > 180)
            c[a] -= 360;
        else if (c[a] < -180)
            c[a] += 360;
    }
    return c;
}

}  // namespace

TweenManager::TweenManager() : serial_(++nextSerial) {
    liveManagers().push_back(this);
    active_.reserve(256);
}

TweenManager::~TweenManager() {
    auto& m = liveManagers();
    // Removed by value, because a manager may go while a newer one lives; current() then still
    // returns the newest left.
    m.erase(std::remove(m.begin(), m.end(), this), m.end());
}

TweenManager* TweenManager::current() {
    const auto& m = liveManagers();
    return m.empty() ? nullptr : m.back();
}

void TweenManager::setTarget(Slot& s, const Object* target) {
    s.target = target ? target->id() : ObjectId{};
    // dynamic_cast of null gives null, so a missing target also clears the owner. The owner is
    // what lets a kill on a game object find tweens on its components.
    const auto* component = dynamic_cast<const Component*>(target);
    s.owner = component ? component->gameObject().id() : ObjectId{};
}

// ---- Pool ----

uint32_t TweenManager::allocate(Kind kind, const Object* target, float duration) {
    uint32_t i;
    // Spare slots are kept per kind, so a reused path or sequence slot finds the vector capacity
    // its predecessor left.
    std::vector<uint32_t>& spare = free_[size_t(kind)];
    if (!spare.empty()) {
        i = spare.back();
        spare.pop_back();
    } else {
        i = used_++;
        // Chunks are held by pointer, so growing the pool leaves existing slots in place and a
        // Slot& stays valid while callbacks create tweens.
        if ((i >> kChunkBits) >= chunks_.size()) chunks_.push_back(std::make_unique<Chunk>());
    }
    Slot& s = slotAt(i);
    // The generation must survive the reset, or handles to the slot's previous tween would match
    // again.
    const uint32_t generation = s.generation;
    s = Slot{};
    s.generation = generation;
    s.phase = Phase::Alive;
    s.kind = kind;
    s.duration = std::max(duration, 0.0f);
    setTarget(s, target);
    active_.push_back(i);
    return i;
}

void TweenManager::release(uint32_t i) {
    Slot& s = slotAt(i);
    Cold& c = coldAt(i);
    // The sweep in update passes over slots that sit in a sequence, so their sequence frees them
    // here, and inner sequences free theirs in turn. The generation check skips an index that has
    // since been released.
    for (SequenceItem& item : c.items) {
        // Children killed on their own (their target went) are still the sequence's to free.
        const Slot& child = item.child ? slotAt(item.child.index) : s;
        if (item.child && child.generation == item.child.generation && child.phase != Phase::Free)
            release(item.child.index);
    }
    s.set.reset();
    c.get.reset();
    for (Callback& h : c.hooks) h.reset();
    // The key list goes back for reuse by index; -1 then marks the slot as having no curve.
    if (c.curve >= 0) freeCurves_.push_back(c.curve);
    c.curve = -1;
    c.points.clear();
    c.times.clear();
    c.items.clear();
    s.phase = Phase::Free;
    // Makes old handles stale. On wrap-around 0 is skipped.
    if (++s.generation == 0) s.generation = 1;
    free_[size_t(s.kind)].push_back(i);
}

Slot* TweenManager::slot(TweenId id) {
    // The range is checked before slotAt, so a foreign or damaged index does not reach the chunks.
    if (id.manager != serial_ || id.index == 0 || id.index >= used_) return nullptr;
    Slot& s = slotAt(id.index);
    // A finished tween still waiting for the sweep already counts as gone for its handles.
    return s.generation == id.generation && s.phase == Phase::Alive ? &s : nullptr;
}

const Slot* TweenManager::slot(TweenId id) const {
    return const_cast<TweenManager*>(this)->slot(id);
}

// ---- Creation ----

uint32_t TweenManager::createLeaf(Kind kind, const Object* target, const Vec4& end, float duration,
                                  Getter get, Setter set) {
    const uint32_t i = allocate(kind, target, duration);
    // The getter is read once at start-up and so lives in the cold data; the setter sits in the
    // slot, where each applied value needs it.
    coldAt(i).get = std::move(get);
    coldAt(i).end = end;
    slotAt(i).set = std::move(set);
    return i;
}

TweenId TweenManager::createValue(const Object* target, const Vec4& end, float duration, Getter get,
                                  Setter set) {
    return idOf(createLeaf(Kind::Value, target, end, duration, std::move(get), std::move(set)));
}

TweenId TweenManager::createEuler(const Object* target, const Vec3& end, float duration,
                                  RotateMode mode, Getter get, Setter set) {
    const uint32_t i =
        createLeaf(Kind::Euler, target, Vec4(end, 0), duration, std::move(get), std::move(set));
    slotAt(i).rotateMode = mode;
    return idOf(i);
}

TweenId TweenManager::createPath(const Object* target, std::span<const Vec3> points, float duration,
                                 Getter get, Setter set) {
    const uint32_t i =
        createLeaf(Kind::Path, target, Vec4(0), duration, std::move(get), std::move(set));
    Cold& c = coldAt(i);
    c.points.reserve(points.size() + 1);  // room for the start, prepended at start-up
    // Distances cannot be worked out yet: the path begins wherever the target is when the tween
    // starts.
    c.points.assign(points.begin(), points.end());
    if (points.empty()) log("tween: a path without waypoints stays where it is");
    return idOf(i);
}

TweenId TweenManager::createJump(const Object* target, const Vec3& end, float power, int jumps,
                                 float duration, bool snapping, Getter get, Setter set) {
    // The jump height rides in end.w.
    const uint32_t i =
        createLeaf(Kind::Jump, target, Vec4(end, power), duration, std::move(get), std::move(set));
    slotAt(i).snapping = snapping;
    if (jumps < 1) logf("tween: a jump needs at least one jump (got {}); one is made", jumps);
    // jumpPoint divides the duration by twice this number, so it must not be zero.
    coldAt(i).jumps = std::max(jumps, 1);
    return idOf(i);
}

TweenId TweenManager::createSequence() {
    const uint32_t i = allocate(Kind::Sequence, nullptr, 0);
    slotAt(i).ease = Ease::Linear;
    Cold& c = coldAt(i);
    // allocate resets the slot but not the cold data, so a reused slot would still hold the last
    // sequence's values here.
    c.lastInsert = 0;
    c.playhead = 0;
    return idOf(i);
}

void TweenManager::setFrom(TweenId id, const Vec4& from, bool applyNow) {
    Slot* s = slot(id);
    if (!s) return;
    if (s->started || s->kind == Kind::Path || s->kind == Kind::Jump || s->kind == Kind::Sequence) {
        log("tween: a start value can only be given to a value or rotation tween not yet started");
        return;
    }
    s->start = from;
    // Stops startUp from replacing the value with the getter's.
    s->fromSet = true;
    Object* target = nullptr;
    // Without applyNow the target keeps its own value through the delay. With a destroyed target
    // or link, the value is just remembered.
    if (applyNow && s->set && resolveTargets(*s, target)) s->set(target, from);
}

void TweenManager::setCurve(TweenId id, const Curve& curve) {
    Slot* s = slot(id);
    if (!s) return;
    // ease() scales time by the last key's time, so a last key at 0 would pin the curve to one
    // point.
    if (curve.empty() || curve.lastTime() <= 0) {
        log("tween: a designer curve without keys after time 0 cannot ease; Linear used");
        s->ease = Ease::Linear;
        return;
    }
    Cold& c = coldAt(id.index);
    // A tween that already has a key list overwrites it; otherwise a spare one is taken before the
    // pool grows. The slot stores an index because curves_ may move when it grows.
    if (c.curve < 0) {
        if (freeCurves_.empty()) {
            c.curve = int(curves_.size());
            curves_.emplace_back();
        } else {
            c.curve = freeCurves_.back();
            freeCurves_.pop_back();
        }
    }
    curves_[size_t(c.curve)].assign(curve.keys().begin(), curve.keys().end());
    s->ease = Ease::Curve;
}

// ---- Sequences ----

bool TweenManager::canGrow(TweenId sequence) {
    const Slot* seq = slot(sequence);
    if (!seq || seq->kind != Kind::Sequence) {
        log("tween: steps can only be added to a live sequence");
        return false;
    }
    // The outer sequence took this one's length when it joined, so growing it later would leave
    // the outer timeline wrong.
    if (seq->started || seq->inSequence) {
        log("tween: a sequence that has started or sits in another cannot take more steps");
        return false;
    }
    return true;
}

bool TweenManager::canJoin(TweenId sequence, TweenId child) {
    if (!canGrow(sequence)) return false;
    const Slot* ch = slot(child);
    // The index test stops a sequence from joining itself. Longer circles cannot form, since a
    // sequence inside another fails canGrow.
    if (!ch || ch->started || ch->inSequence || child.index == sequence.index) {
        log("tween: only a live tween that has not started and is in no sequence can be added");
        return false;
    }
    return true;
}

void TweenManager::insert(TweenId sequence, float at, TweenId child) {
    if (!canJoin(sequence, child)) return;
    Slot& seq = slotAt(sequence.index);
    Slot& ch = slotAt(child.index);
    // An endless child would make the sequence's length infinite.
    if (ch.loops < 0) {
        log("tween: endless loops inside a sequence play once");
        ch.loops = 1;
    }
    // The delay turns into placement: a child with delay 0.5, duration 1 and 2 loops inserted at 2
    // starts at 2.5 and ends at 4.5. lastInsert takes the shifted time, so a later join starts
    // with the child.
    at += ch.delay;
    ch.delay = 0;
    ch.delayDone = true;
    ch.inSequence = true;
    // Makes the next sweep take the child out of active_; until then update skips it by
    // inSequence.
    listChanged_ = true;
    Cold& c = coldAt(sequence.index);
    c.lastInsert = at;
    seq.duration = std::max(seq.duration, at + ch.duration * float(ch.loops));
    // Keeps items sorted by time, which lets playChildren stop early. Equal times go after those
    // already there, so the later-placed step is applied last.
    const auto pos =
        std::upper_bound(c.items.begin(), c.items.end(), at,
                         [](float t, const SequenceItem& item) { return t < item.at; });
    c.items.insert(pos, SequenceItem{child, at, false, {}});
}

void TweenManager::append(TweenId sequence, TweenId child) {
    // The sequence's length is used, not the last step's end, so a trailing interval counts.
    if (const Slot* s = slot(sequence)) insert(sequence, s->duration, child);
}

void TweenManager::join(TweenId sequence, TweenId child) {
    if (slot(sequence)) insert(sequence, coldAt(sequence.index).lastInsert, child);
}

void TweenManager::prepend(TweenId sequence, TweenId child) {
    // Checked before anything shifts, so a refused child leaves no gap at the front.
    if (!canJoin(sequence, child)) return;
    const Slot& ch = slotAt(child.index);
    // With delay 0.5, duration 1 and 2 loops, everything moves by 2.5 and the child then fills 0.5
    // to 2.5. An endless child counts as one loop, as insert will make it.
    prependInterval(sequence, ch.delay + ch.duration * float(std::max(ch.loops, 1)));
    insert(sequence, 0, child);
}

void TweenManager::insertCallback(TweenId sequence, float at, Callback fn) {
    if (!canGrow(sequence)) return;
    Cold& c = coldAt(sequence.index);
    c.lastInsert = at;
    Slot& seq = slotAt(sequence.index);
    // A callback placed past the end lengthens the sequence, or the playhead would not reach it.
    seq.duration = std::max(seq.duration, at);
    const auto pos =
        std::upper_bound(c.items.begin(), c.items.end(), at,
                         [](float t, const SequenceItem& item) { return t < item.at; });
    c.items.insert(pos, SequenceItem{{}, at, false, std::move(fn)});
}

void TweenManager::appendInterval(TweenId sequence, float seconds) {
    if (!canGrow(sequence)) return;
    // An interval is stored as length alone, without an item. On a 2 s sequence, an interval of 1
    // lets a join start at 2 and an append at 3.
    coldAt(sequence.index).lastInsert = slotAt(sequence.index).duration;
    slotAt(sequence.index).duration += seconds;
}

void TweenManager::prependInterval(TweenId sequence, float seconds) {
    if (!canGrow(sequence)) return;
    Cold& c = coldAt(sequence.index);
    c.lastInsert = 0;
    slotAt(sequence.index).duration += seconds;
    // Each item moves by the same amount, so the sort order holds.
    for (SequenceItem& item : c.items) item.at += seconds;
}

float TweenManager::lastInsertTime(TweenId sequence) const {
    return slot(sequence) ? coldAt(sequence.index).lastInsert : 0;
}

// ---- The frame ----

void TweenManager::update(float scaledDelta, float realDelta) {
    // Tweens added by callbacks lie beyond this count and wait for the next update. The loop goes
    // by index because such an addition can move the array's storage.
    const size_t count = active_.size();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t i = active_[k];
        Slot& s = slotAt(i);
        if (s.phase != Phase::Alive || s.inSequence || s.paused) continue;
        // The scales multiply: a delta of 0.02 with time scale 2 and global scale 0.5 stays 0.02.
        step(s, i, (s.unscaled ? realDelta : scaledDelta) * s.timeScale * globalTimeScale_);
    }
    if (!listChanged_) return;
    listChanged_ = false;
    // Compacts in place and keeps the order; kept cannot pass the element being read. Children
    // that joined a sequence drop out here without being released.
    size_t kept = 0;
    for (const uint32_t i : active_) {
        const Slot& s = slotAt(i);
        if (s.phase == Phase::Alive && !s.inSequence)
            active_[kept++] = i;
        else if (s.phase != Phase::Alive && s.phase != Phase::Free && !s.inSequence)
            release(i);
    }
    active_.resize(kept);
}

void TweenManager::step(Slot& s, uint32_t i, float delta) {
    if (!s.delayDone) {
        // While waiting, nothing else notices a target that went.
        Object* target = nullptr;
        if (!resolveTargets(s, target)) {
            finish(i, Phase::Killed, false);
            return;
        }
    }
    // At time scale 0 a new tween therefore does not start, nor does one of zero length complete.
    if (std::fabs(delta) < kMinDelta) return;
    if (!s.delayDone) {
        s.elapsedDelay += delta;
        if (s.elapsedDelay <= s.delay) return;
        // The time past the delay is played at once: with delay 0.5, 0.49 waited and a delta of
        // 0.02, the tween moves by 0.01.
        delta = s.elapsedDelay - s.delay;
        s.delayDone = true;
    }
    // moveTo has run on-update, on-loop and on-complete by now, so on-kill comes last.
    if (moveTo(s, i, s.position + double(delta)) && s.complete) finish(i, Phase::Done, true);
}

bool TweenManager::resolveTargets(const Slot& s, Object*& target) {
    target = nullptr;
    // Having no target is no failure: getter and setter then receive null.
    if (s.target) {
        target = Object::find(s.target);
        if (!target) return false;
    }
    return !s.link || Object::find(s.link) != nullptr;
}

// The position is absolute, in seconds over all loops without the delay, and may lie before the
// current one.
bool TweenManager::moveTo(uint32_t i, double position) {
    return moveTo(slotAt(i), i, position);
}

bool TweenManager::moveTo(Slot& s, uint32_t i, double position) {
    return s.kind == Kind::Sequence ? moveSequence(s, i, position) : moveLeaf(s, i, position);
}

// Resolves the targets and, on the first move, starts the tween up (it reads its start value
// then); false when it went away.
bool TweenManager::begin(Slot& s, uint32_t i, Object*& target) {
    if (!resolveTargets(s, target)) {
        // Nothing runs against a destroyed target, not even a callback.
        finish(i, Phase::Killed, false);
        return false;
    }
    if (s.started) return true;
    // Set before any callback runs: an on-start that calls complete() comes back through here and
    // must not start the tween twice.
    s.started = true;
    startUp(i, target);
    if (!fire(s, i, Hook::Start)) return false;
    // On-start may have destroyed the target, so the pointer is looked up again before use.
    if (resolveTargets(s, target)) return true;
    finish(i, Phase::Killed, false);
    return false;
}

// Notes whether the end is reached; on-complete fires once on the way there.
bool TweenManager::settle(Slot& s, uint32_t i, bool complete) {
    // Moving back clears the flag, so a step in a looping sequence fires on-complete again each
    // time it reaches its end.
    const bool was = s.complete;
    s.complete = complete;
    return !(complete && !was) || fire(s, i, Hook::Complete);
}

// Flattened: the helpers are small and this runs for every tween every frame.
[[gnu::flatten]] bool TweenManager::moveLeaf(Slot& s, uint32_t i, double to) {
    Object* target = nullptr;
    if (!begin(s, i, target)) return false;
    const LoopPoint p = locate(s, to);
    const int previous = s.completedLoops;
    // Stored before the value is applied, so callbacks that query the tween see the new position.
    s.completedLoops = p.finished;
    s.position = p.position;
    const float d = s.duration;
    // A backward leg reads the ease from its far end: with duration 2, position 2.5 is 0.5 into
    // leg 1 and is eased at 1.5.
    const float e = ease(s, i, backwardLeg(s, p.leg) ? d - p.time : p.time, d);
    apply(s, i, target, e, s.loopKind == LoopKind::Incremental ? p.leg : 0);
    if (!fire(s, i, Hook::Update)) return false;
    // One call for each loop passed: a 0.1 s tween moved from 0 to 0.35 applies one value and
    // fires on-loop three times. Moving backwards fires none.
    for (int k = previous; k < p.finished; ++k)
        if (!fire(s, i, Hook::Loop)) return false;
    return settle(s, i, p.complete);
}

bool TweenManager::moveSequence(Slot& s, uint32_t i, double to) {
    Cold& c = coldAt(i);
    Object* target = nullptr;
    if (!begin(s, i, target)) return false;
    const float d = s.duration;
    // The sequence's own ease turns its time into the playhead of its children.
    auto playheadAt = [&](int leg, float time) {
        return d <= 0 ? 0.0f : d * ease(s, i, backwardLeg(s, leg) ? d - time : time, d);
    };
    const LoopPoint p = locate(s, to);
    // Each finished loop is played to its end, so a long frame skips no step or callback. In a 2 s
    // restarting sequence, going from 1.5 to 2.5 plays 1.5 to 2, rewinds, and then plays 0 to 0.5.
    for (int k = s.completedLoops; k < p.finished; ++k) {
        const float end = playheadAt(k, d);
        playChildren(i, c.playhead, end);
        c.playhead = end;
        s.completedLoops = k + 1;
        if (s.phase != Phase::Alive || !fire(s, i, Hook::Loop)) return false;
        // After the last loop nothing is rewound, so the children keep their end values.
        if (k + 1 == p.finished && p.complete) break;
        // A backward leg starts where the playhead stands and needs no reset. Before a forward leg
        // of a yoyo, the children have already been played back, so they are not rewound again.
        if (!backwardLeg(s, k + 1)) {
            if (s.loopKind != LoopKind::Yoyo) rewindChildren(i);
            for (SequenceItem& item : c.items) item.fired = false;
            c.playhead = playheadAt(k + 1, 0);
        }
        if (s.phase != Phase::Alive) return false;
    }
    s.completedLoops = p.finished;
    if (!p.complete) {
        const float head = playheadAt(p.leg, p.time);
        playChildren(i, c.playhead, head);
        c.playhead = head;
    }
    s.position = p.position;
    // A child's callback may have killed the sequence, so its phase is checked before its own hook
    // runs.
    if (s.phase != Phase::Alive || !fire(s, i, Hook::Update)) return false;
    return settle(s, i, p.complete);
}

void TweenManager::playChildren(uint32_t i, float from, float to) {
    const Slot& seq = slotAt(i);
    std::vector<SequenceItem>& items = coldAt(i).items;
    // Equal times count as forward, so that steps at time 0 run when the playhead is still at 0.
    if (to >= from) {
        for (size_t k = 0; k < items.size() && seq.phase == Phase::Alive; ++k) {
            SequenceItem& item = items[k];
            if (to < item.at) break;
            if (!item.child) {
                // A passed callback is met again each frame, since its time stays behind the
                // playhead; the flag holds it to one call per loop.
                if (!item.fired) {
                    item.fired = true;
                    runGuarded(item.fn);
                }
                continue;
            }
            const Slot* child = slot(item.child);
            if (!child) continue;
            const double full = fullDuration(*child);
            // Overshoot is cut to the child's end: a 2 s child at 1, with the playhead at 3.5,
            // gets 2 instead of 2.5.
            const double local = std::min(double(to - item.at), full);
            // A finished step is left alone, so it does not keep overwriting what later steps or
            // other code set.
            if (child->complete && local >= full) continue;
            moveTo(item.child.index, local);
        }
        return;
    }
    // Runs from last to first, so where steps share a property the earliest writes last and its
    // value stays.
    for (size_t k = items.size(); k-- > 0 && seq.phase == Phase::Alive;) {
        SequenceItem& item = items[k];
        if (from < item.at) continue;
        if (!item.child) {
            // Passed backwards (or rewound to the start): it may fire again.
            if (to < item.at || to <= 0) item.fired = false;
            continue;
        }
        const Slot* child = slot(item.child);
        // A step not yet started has no start value to go back to, and moving it would start it.
        if (!child || !child->started) continue;
        moveTo(item.child.index, std::clamp(double(to - item.at), 0.0, fullDuration(*child)));
    }
}

// Goes in reverse for the same reason as backward play: with moves 0 to 5 and then 5 to 9, the
// second returns to 5 and the first then to 0. Start values are kept, because started stays set.
void TweenManager::rewindChildren(uint32_t i) {
    std::vector<SequenceItem>& items = coldAt(i).items;
    for (size_t k = items.size(); k-- > 0;) {
        const Slot* child = items[k].child ? slot(items[k].child) : nullptr;
        if (child && child->started) moveTo(items[k].child.index, 0);
    }
}

// ---- Values ----

void TweenManager::startUp(uint32_t i, Object* target) {
    Slot& s = slotAt(i);
    Cold& c = coldAt(i);
    const Vec4 current = c.get ? c.get(target) : Vec4(0);
    if (!s.fromSet) s.start = current;
    switch (s.kind) {
        case Kind::Value:
        case Kind::Jump:
            // A relative end is already the offset. For a jump, w holds the height at this point
            // and is cleared below.
            s.change = s.relative ? c.end : c.end - s.start;
            break;
        case Kind::Euler:
            if (s.relative)
                s.change = c.end;
            else if (s.rotateMode == RotateMode::FullAngle)
                s.change = c.end - s.start;
            else
                s.change = fastChange(s.start, c.end);
            s.change.w = 0;
            break;
        case Kind::Path:
            startPath(i, Vec3(current));
            break;
        case Kind::Sequence:
            break;
    }
    if (s.kind == Kind::Jump) s.change.w = 0;
}

void TweenManager::startPath(uint32_t i, const Vec3& current) {
    Cold& c = coldAt(i);
    std::vector<Vec3>& wp = c.points;
    // A first waypoint at the current position serves as the start itself, which avoids a segment
    // of no length.
    if (wp.empty() || glm::dot(wp[0] - current, wp[0] - current) >= kSamePointSq)
        wp.insert(wp.begin(), current);
    c.times.assign(wp.size(), 0.0f);
    float length = 0;
    for (size_t k = 1; k < wp.size(); ++k) {
        length += float(std::sqrt(double(glm::dot(wp[k] - wp[k - 1], wp[k] - wp[k - 1]))));
        c.times[k] = length;
    }
    c.pathLength = length;
    // Turns distances into shares of the whole: segments of 3 and 1 give 0, 0.75 and 1, so
    // progress follows distance, not waypoint count. A path of zero length gets zeros instead of a
    // division by zero.
    for (float& t : c.times) t = length > 0 ? t / length : 0;
}

Vec3 TweenManager::pathPoint(uint32_t i, float p) {
    const Cold& c = coldAt(i);
    const std::vector<Vec3>& wp = c.points;
    // An ease past the end (OutBack, say) stays on the path's ends.
    if (wp.size() < 2 || p <= 0) return wp.empty() ? Vec3(0) : wp[0];
    if (p >= 1) return wp.back();
    size_t k = 1;
    while (k + 1 < c.times.size() && c.times[k] < p) ++k;
    // With segments of 3 and 1, p 0.875 falls in the second, and 4 * (0.875 - 0.75) puts the point
    // 0.5 past its start.
    return wp[k - 1] + clampMagnitude(wp[k] - wp[k - 1], c.pathLength * (p - c.times[k - 1]));
}

// The jump as the notes build it: linear x / z and a yoyo of up and down legs for y, all under
// the jump's own ease (which moves the playhead), plus the height difference eased OutQuad.
Vec3 TweenManager::jumpPoint(uint32_t i, float eased) {
    const Slot& s = slotAt(i);
    const Cold& c = coldAt(i);
    const float d = s.duration;
    if (d <= 0) return Vec3(s.start + s.change);
    // An ease that overshoots is held to the arc's ends.
    const float head = std::clamp(eased * d, 0.0f, d);
    const float linear = head / d;
    // Two jumps in 2 s make 4 legs of 0.5 s. At 0.75 the jump is 0.25 into leg 1, a way down, and
    // OutQuad of one half gives 0.75 of the height.
    const int legs = 2 * c.jumps;
    const float legTime = d / float(legs);
    int leg = std::min(int(head / legTime), legs - 1);
    float inLeg = head - float(leg) * legTime;
    // The last leg's full time is set exactly, so rounding cannot leave the target slightly above
    // its landing point.
    if (head >= d) inLeg = legTime;
    const float up = evaluateEase(Ease::OutQuad, (leg & 1) ? legTime - inLeg : inLeg, legTime);
    const float power = c.end.w;
    Vec3 v;
    v.x = s.start.x + s.change.x * linear;
    v.z = s.start.z + s.change.z * linear;
    v.y = s.start.y + power * up;
    v.y += s.change.y * evaluateEase(Ease::OutQuad, head, d);
    return v;
}

float TweenManager::ease(const Slot& s, uint32_t i, float time, float duration) {
    if (s.ease != Ease::Curve || duration <= 0)
        return evaluateEase(s.ease, time, duration, s.overshoot, s.period);
    const std::vector<Keyframe>& keys = curves_[size_t(coldAt(i).curve)];
    // Stretches the curve over the tween: with the last key at 2 and a duration of 4, time 1 reads
    // the curve at 0.5. setCurve accepts no empty curve, so back() has a key.
    return evaluateKeys(keys, time / duration * keys.back().time);
}

void TweenManager::apply(Slot& s, uint32_t i, Object* target, float eased, int leg) {
    if (!s.set) return;
    Vec4 v;
    switch (s.kind) {
        case Kind::Path:
            v = Vec4(pathPoint(i, eased), 0);
            break;
        case Kind::Jump:
            v = Vec4(jumpPoint(i, eased), 0);
            break;
        default:
            // Incremental loops continue from the last end: start 0, change 10, leg 2 and eased
            // 0.5 give 25. Paths and jumps take no such offset.
            v = leg == 0 ? s.start + s.change * eased : s.start + s.change * (eased + float(leg));
    }
    if (s.snapping)
        for (int a = 0; a < 4; ++a) v[a] = float(roundToInt(v[a]));
    s.set(target, v);
}

// ---- Callbacks and ends ----

bool TweenManager::fire(const Slot& s, uint32_t i, Hook hook) {
    if (s.hooks & bit(hook)) runGuarded(coldAt(i).hooks[size_t(hook)]);
    // The callback may have killed this tween, so callers stop on false. Without a callback the
    // phase is still reported.
    return s.phase == Phase::Alive;
}

void TweenManager::finish(uint32_t i, Phase phase, bool runKillHook) {
    Slot& s = slotAt(i);
    // The first ending wins, so on-kill runs at most once even if a callback ends the tween while
    // it is being ended.
    if (s.phase != Phase::Alive) return;
    // Set before on-kill runs, so inside that callback the handle is already dead and a further
    // kill does nothing.
    s.phase = phase;
    listChanged_ = true;
    if (runKillHook && (s.hooks & bit(Hook::Kill))) runGuarded(coldAt(i).hooks[size_t(Hook::Kill)]);
}

void TweenManager::kill(TweenId id, bool complete) {
    Slot* s = slot(id);
    if (!s || s->inSequence) return;
    // False means the tween ended during the move, through a callback or a lost target, and has
    // been finished already. Endless tweens skip the move, as their end is at infinity.
    if (complete && s->loops >= 0 && !moveTo(id.index, fullDuration(*s))) return;
    finish(id.index, Phase::Killed, true);
}

void TweenManager::complete(TweenId id) {
    Slot* s = slot(id);
    if (!s || s->inSequence || s->loops < 0) return;
    // Works during a delay as well: the move starts the tween first, so on-start still comes
    // before on-complete.
    if (moveTo(id.index, fullDuration(*s))) finish(id.index, Phase::Done, true);
}

template <class Match>
int TweenManager::killMatching(bool complete, Match match) {
    int killed = 0;
    // Callbacks may add tweens; those are not part of this kill.
    const size_t count = active_.size();
    for (size_t k = 0; k < count; ++k) {
        const uint32_t i = active_[k];
        const Slot& s = slotAt(i);
        if (s.phase != Phase::Alive || s.inSequence || !match(s)) continue;
        kill(idOf(i), complete);
        ++killed;
    }
    return killed;
}

int TweenManager::killTweensOf(ObjectId target, bool complete) {
    // Tweens without a target or owner hold an empty id, which an empty argument would match.
    if (!target) return 0;
    return killMatching(complete, [target](const Slot& s) { return targets(s, target); });
}

int TweenManager::killAll(bool complete) {
    return killMatching(complete, [](const Slot&) { return true; });
}

int TweenManager::countTweensOf(ObjectId target) const {
    int n = 0;
    // active_ can still hold finished tweens and sequence steps until the next sweep, so both are
    // filtered out.
    for (const uint32_t i : active_) {
        const Slot& s = slotAt(i);
        n += s.phase == Phase::Alive && !s.inSequence && targets(s, target);
    }
    return n;
}

// A sequence counts as one, however many steps it holds.
int TweenManager::aliveCount() const {
    int n = 0;
    for (const uint32_t i : active_) {
        const Slot& s = slotAt(i);
        n += s.phase == Phase::Alive && !s.inSequence;
    }
    return n;
}

}  // namespace platform::tween
