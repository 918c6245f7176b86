/*
 * Resolves tween handles to slots of the current manager, so that game code can hold plain ids
 * that outlive their tweens. A call on an existing tween looks its slot up afresh and does
 * nothing, or returns zero or false, when the id is stale. Simple options are written straight
 * into the slot; work on callbacks' storage, sequences, curves or endings goes through the
 * manager. Creation asks manager(), which logs when there is none, and then yields an empty id
 * that later chained calls ignore.
 */
#include "platform/tween/Tween.h"

#include "platform/core/Log.h"
#include "platform/tween/Shortcuts.h"
#include "platform/tween/TweenManager.h"

namespace platform::tween {
namespace detail {
namespace {

// The live slot behind a handle, in the manager that made it.
Slot* live(TweenId id) {
    // Asks the newest manager alone, so an id made by an older manager gives null even while that
    // manager still exists.
    TweenManager* m = managerOf(id);
    return m ? m->slot(id) : nullptr;
}

}  // namespace

TweenManager* manager() {
    // Said once per stretch without a manager, not once per tween.
    static bool warned = false;
    TweenManager* m = TweenManager::current();
    if (!m && !warned) log("tween: no tween system is running (add a TweenSubsystem to the world)");
    // Finding a manager rearms the message: with calls seeing none, none, one, none, the first and
    // the fourth log.
    warned = m == nullptr;
    return m;
}

TweenManager* managerOf(TweenId id) {
    TweenManager* m = TweenManager::current();
    return m && m->slot(id) ? m : nullptr;
}

bool isActive(TweenId id) {
    return live(id) != nullptr;
}

// Looks at the pause flag alone, so a tween still waiting out its delay counts as playing too.
bool isPlaying(TweenId id) {
    const Slot* s = live(id);
    return s && !s->paused;
}

float elapsed(TweenId id) {
    const Slot* s = live(id);
    return s ? float(s->position) : 0;
}

float duration(TweenId id) {
    const Slot* s = live(id);
    return s ? s->duration : 0;
}

int completedLoops(TweenId id) {
    const Slot* s = live(id);
    return s ? s->completedLoops : 0;
}

void setEase(TweenId id, Ease ease) {
    if (Slot* s = live(id)) {
        // Ease::Curve by itself brings no keys, and TweenManager::ease would index curves_ without
        // a valid entry. Even a tween that already has a curve goes to Linear here.
        if (ease == Ease::Curve) log("tween: Ease::Curve needs the curve itself; Linear used");
        s->ease = ease == Ease::Curve ? Ease::Linear : ease;
    }
}

void setCurve(TweenId id, const Curve& curve) {
    if (TweenManager* m = managerOf(id)) m->setCurve(id, curve);
}

void setOvershoot(TweenId id, float overshoot) {
    if (Slot* s = live(id)) s->overshoot = overshoot;
}

void setPeriod(TweenId id, float period) {
    if (Slot* s = live(id)) s->period = period;
}

void setDelay(TweenId id, float seconds, bool asInterval) {
    Slot* s = live(id);
    if (!s) return;
    // The interval becomes part of the sequence's length and moves its steps, while the plain
    // delay below is waited out once by TweenManager::step.
    if (s->kind == Kind::Sequence && asInterval) {
        managerOf(id)->prependInterval(id, seconds);
        return;
    }
    // Joining a sequence folds the delay into the step's time, so a later change here would move
    // nothing.
    if (s->started || s->inSequence) {
        log("tween: the delay of a tween that started or sits in a sequence cannot change");
        return;
    }
    s->delay = seconds;
    // The time already waited is kept: after 1 s of waiting, a new delay of 3 leaves 2 s to go.
    s->delayDone = false;
}

void setLoops(TweenId id, int loops, LoopKind kind) {
    Slot* s = live(id);
    if (!s) return;
    // The sequence's length was worked out from the loop count when the tween joined.
    if (s->inSequence) {
        log("tween: loops must be set before the tween joins a sequence");
        return;
    }
    // Leaves -1 as the one negative value: 0 becomes 1, -5 becomes -1, 3 stays 3.
    s->loops = loops == 0 ? 1 : (loops < -1 ? -1 : loops);
    s->loopKind = kind;
}

void setUnscaled(TweenId id, bool unscaled) {
    if (Slot* s = live(id)) s->unscaled = unscaled;
}

// update reads the scale for top-level tweens; a step inside a sequence follows the sequence's
// clock instead.
void setTimeScale(TweenId id, float scale) {
    if (Slot* s = live(id)) s->timeScale = scale;
}

void setTarget(TweenId id, const Object& target) {
    // Goes through the manager's helper because the owning game object must be recorded along with
    // the target.
    if (Slot* s = live(id)) TweenManager::setTarget(*s, &target);
}

void linkTo(TweenId id, const Object& link) {
    if (Slot* s = live(id)) s->link = link.id();
}

// Read once, at start-up, when the change is worked out; setting it on a started tween has no
// effect.
void setRelative(TweenId id, bool relative) {
    if (Slot* s = live(id)) s->relative = relative;
}

// Read at each applied value, so it also takes effect on a running tween.
void setSnapping(TweenId id, bool snapping) {
    if (Slot* s = live(id)) s->snapping = snapping;
}

void setFrom(TweenId id, const Vec4& from, bool applyNow) {
    if (TweenManager* m = managerOf(id)) m->setFrom(id, from, applyNow);
}

void setHook(TweenId id, Hook hook, Callback fn) {
    Slot* s = live(id);
    if (!s) return;
    const uint8_t bit = uint8_t(1u << unsigned(hook));
    // The mask mirrors which callbacks are set, so fire can skip the cold data. fn has to be
    // tested here, before it is moved away below.
    s->hooks = fn ? uint8_t(s->hooks | bit) : uint8_t(s->hooks & ~bit);
    managerOf(id)->cold(id).hooks[size_t(hook)] = std::move(fn);
}

void setPaused(TweenId id, bool paused) {
    if (Slot* s = live(id)) s->paused = paused;
}

void kill(TweenId id, bool complete) {
    if (TweenManager* m = managerOf(id)) m->kill(id, complete);
}

void complete(TweenId id) {
    if (TweenManager* m = managerOf(id)) m->complete(id);
}

// An empty getter starts from zero unless setFrom gives a value, and an empty setter makes a tween
// that just keeps time, as delayedCall needs.
TweenId createValue(const Object* target, const Vec4& end, float duration, Getter get, Setter set) {
    TweenManager* m = manager();
    return m ? m->createValue(target, end, duration, std::move(get), std::move(set)) : TweenId{};
}

TweenId createSequence() {
    TweenManager* m = manager();
    return m ? m->createSequence() : TweenId{};
}

// The manager is found from the sequence; a child made by another manager is refused there, since
// its serial does not match.
void insert(TweenId sequence, float at, TweenId child) {
    if (TweenManager* m = managerOf(sequence)) m->insert(sequence, at, child);
}

void append(TweenId sequence, TweenId child) {
    if (TweenManager* m = managerOf(sequence)) m->append(sequence, child);
}

void join(TweenId sequence, TweenId child) {
    if (TweenManager* m = managerOf(sequence)) m->join(sequence, child);
}

void prepend(TweenId sequence, TweenId child) {
    if (TweenManager* m = managerOf(sequence)) m->prepend(sequence, child);
}

void insertCallback(TweenId sequence, float at, Callback fn) {
    if (TweenManager* m = managerOf(sequence)) m->insertCallback(sequence, at, std::move(fn));
}

void appendCallback(TweenId sequence, Callback fn) {
    // managerOf has just found the slot, so reading its duration is valid. After a 2 s tween
    // placed at 1 s this gives 3, where joinCallback gives 1.
    if (TweenManager* m = managerOf(sequence))
        m->insertCallback(sequence, m->slot(sequence)->duration, std::move(fn));
}

void joinCallback(TweenId sequence, Callback fn) {
    if (TweenManager* m = managerOf(sequence))
        m->insertCallback(sequence, m->lastInsertTime(sequence), std::move(fn));
}

void appendInterval(TweenId sequence, float seconds) {
    if (TweenManager* m = managerOf(sequence)) m->appendInterval(sequence, seconds);
}

void prependInterval(TweenId sequence, float seconds) {
    if (TweenManager* m = managerOf(sequence)) m->prependInterval(sequence, seconds);
}

float lastInsertTime(TweenId sequence) {
    TweenManager* m = managerOf(sequence);
    return m ? m->lastInsertTime(sequence) : 0;
}

}  // namespace detail

Sequence sequence() {
    return Sequence(detail::createSequence());
}

int killTweensOf(const Object& target, bool complete) {
    // Asks current() directly, without the log: with no manager there is nothing to kill.
    TweenManager* m = TweenManager::current();
    return m ? m->killTweensOf(target.id(), complete) : 0;
}

int killAll(bool complete) {
    TweenManager* m = TweenManager::current();
    return m ? m->killAll(complete) : 0;
}

int tweensOf(const Object& target) {
    TweenManager* m = TweenManager::current();
    return m ? m->countTweensOf(target.id()) : 0;
}

void setGlobalTimeScale(float scale) {
    // The scale belongs to one manager; with none running the value is dropped, not kept for the
    // next.
    if (TweenManager* m = detail::manager()) m->setGlobalTimeScale(scale);
}

}  // namespace platform::tween

namespace platform::tween::detail {

TweenId createEuler(const Object* target, const Vec3& end, float duration, RotateMode mode,
                    Getter get, Setter set) {
    TweenManager* m = manager();
    return m ? m->createEuler(target, end, duration, mode, std::move(get), std::move(set))
             : TweenId{};
}

TweenId createPath(const Object* target, std::span<const Vec3> points, float duration, Getter get,
                   Setter set) {
    // The waypoints are copied during this call, so the span need not outlive it.
    TweenManager* m = manager();
    return m ? m->createPath(target, points, duration, std::move(get), std::move(set)) : TweenId{};
}

TweenId createJump(const Object* target, const Vec3& end, float power, int jumps, float duration,
                   bool snapping, Getter get, Setter set) {
    TweenManager* m = manager();
    return m ? m->createJump(target, end, power, jumps, duration, snapping, std::move(get),
                             std::move(set))
             : TweenId{};
}

}  // namespace platform::tween::detail
