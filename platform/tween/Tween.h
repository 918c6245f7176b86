#pragma once
// Tweens and sequences for game code.
//
//   tween::moveTo(transform, target, 1.0f).setEase(Ease::Linear).onComplete([this] { arrive(); });
//   auto seq = tween::sequence();
//   seq.append(tween::anchorPosYTo(band, y0, 0.2f).setEase(Ease::Linear))
//       .join(tween::fadeTo(group, 1, 0.3f))
//       .appendInterval(0.2f)
//       .appendCallback([this] { done(); });
//   tween::killTweensOf(image, /*complete=*/false);
//   tween::killAll();
//
// Handles are small values: keep one in a member to kill or query the tween later. Every call on
// the handle of a tween that is gone does nothing. Shortcuts per property are in Shortcuts.h.
//
// Defaults: ease OutQuad (a sequence's own ease Linear), one loop, no delay, scaled time. A tween
// starts on its first update after its delay: that is when it reads its start value. Tweens
// advance in step 6 of the frame; one created during a frame gets that whole frame's time.
//
// Callbacks: on-start (first update after the delay), on-update (after each applied value),
// on-loop (each finished loop), on-complete, and on-kill (whenever the tween goes: killed, or
// removed after completing). A tween whose target (or linked object) is destroyed is dropped
// without running anything, not even a callback.
#include <utility>

#include "platform/tween/Curve.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace platform::tween {

class TweenManager;

namespace detail {

// The current world's manager; logs when there is none (then every tween is a dead handle).
TweenManager* manager();
TweenManager* managerOf(TweenId id);

bool isActive(TweenId id);
bool isPlaying(TweenId id);
float elapsed(TweenId id);
float duration(TweenId id);
int completedLoops(TweenId id);
void setEase(TweenId id, Ease ease);
void setCurve(TweenId id, const Curve& curve);
void setOvershoot(TweenId id, float overshoot);
void setPeriod(TweenId id, float period);
// asInterval: on a sequence, an interval before its first step (repeats with each loop).
void setDelay(TweenId id, float seconds, bool asInterval);
void setLoops(TweenId id, int loops, LoopKind kind);
void setUnscaled(TweenId id, bool unscaled);
void setTimeScale(TweenId id, float scale);
void setTarget(TweenId id, const Object& target);
void linkTo(TweenId id, const Object& link);
void setRelative(TweenId id, bool relative);
void setSnapping(TweenId id, bool snapping);
// applyNow: the target takes the start value at once.
void setFrom(TweenId id, const Vec4& from, bool applyNow);
void setHook(TweenId id, Hook hook, Callback fn);
void setPaused(TweenId id, bool paused);
void kill(TweenId id, bool complete);
void complete(TweenId id);

TweenId createValue(const Object* target, const Vec4& end, float duration, Getter get, Setter set);
TweenId createSequence();
void insert(TweenId sequence, float at, TweenId child);
void append(TweenId sequence, TweenId child);
void join(TweenId sequence, TweenId child);
void prepend(TweenId sequence, TweenId child);
void insertCallback(TweenId sequence, float at, Callback fn);
void appendCallback(TweenId sequence, Callback fn);
void joinCallback(TweenId sequence, Callback fn);
void appendInterval(TweenId sequence, float seconds);
void prependInterval(TweenId sequence, float seconds);
float lastInsertTime(TweenId sequence);

// Values travel as four floats.
inline Vec4 pack(float v) {
    return {v, 0, 0, 0};
}
inline Vec4 pack(const Vec2& v) {
    return {v, 0, 0};
}
inline Vec4 pack(const Vec3& v) {
    return {v, 0};
}
inline Vec4 pack(const Vec4& v) {
    return v;
}
inline Vec4 pack(const Color& c) {
    return {c.r, c.g, c.b, c.a};
}
template <class V>
V unpack(const Vec4& v) {
    if constexpr (std::is_same_v<V, float>)
        return v.x;
    else if constexpr (std::is_same_v<V, Color>)
        return Color{v.x, v.y, v.z, v.w};
    else
        return V(v);
}

}  // namespace detail

// Options shared by tweens and sequences; each returns the handle for chaining.
template <class Self>
class TweenOptions {
  public:
    TweenId id() const { return id_; }
    // Alive: not yet completed and removed, nor killed.
    bool isActive() const { return detail::isActive(id_); }
    bool isPlaying() const { return detail::isPlaying(id_); }
    // Seconds played over all loops (the delay not counted), and one loop's length.
    float elapsed() const { return detail::elapsed(id_); }
    float duration() const { return detail::duration(id_); }
    int completedLoops() const { return detail::completedLoops(id_); }

    Self& setEase(Ease ease) { return apply(detail::setEase, ease); }
    // A designer curve, evaluated over its last key's time; the keys are copied.
    Self& setEase(const Curve& curve) { return apply(detail::setCurve, curve); }
    // The Back overshoot, also the Elastic amplitude (default 1.70158).
    Self& setOvershoot(float s) { return apply(detail::setOvershoot, s); }
    // The Elastic period (0: 0.3 of the duration).
    Self& setPeriod(float p) { return apply(detail::setPeriod, p); }
    // Seconds before the start, once (on a sequence: an interval before its first step, which
    // repeats with every loop).
    Self& setDelay(float seconds) {
        detail::setDelay(id_, seconds, true);
        return self();
    }
    // count 0 or 1 plays once, -1 loops without end.
    Self& setLoops(int count, LoopKind kind = LoopKind::Restart) {
        detail::setLoops(id_, count, kind);
        return self();
    }
    // Follows real time: keeps running at time scale 0.
    Self& setUnscaled(bool unscaled = true) { return apply(detail::setUnscaled, unscaled); }
    Self& setTimeScale(float scale) { return apply(detail::setTimeScale, scale); }
    // Ties the tween to an object: killTweensOf(object) finds it, and it dies with the object.
    Self& setTarget(const Object& target) { return apply(detail::setTarget, target); }
    // Also dies with `link` (the component whose callbacks it runs, say); not a kill target.
    Self& linkTo(const Object& link) { return apply(detail::linkTo, link); }

    template <class F>
    Self& onStart(F&& f) {
        return hook(detail::Hook::Start, std::forward<F>(f));
    }
    template <class F>
    Self& onUpdate(F&& f) {
        return hook(detail::Hook::Update, std::forward<F>(f));
    }
    template <class F>
    Self& onLoop(F&& f) {
        return hook(detail::Hook::Loop, std::forward<F>(f));
    }
    template <class F>
    Self& onComplete(F&& f) {
        return hook(detail::Hook::Complete, std::forward<F>(f));
    }
    template <class F>
    Self& onKill(F&& f) {
        return hook(detail::Hook::Kill, std::forward<F>(f));
    }

    void pause() { detail::setPaused(id_, true); }
    void play() { detail::setPaused(id_, false); }
    // Stays where it is (on-kill, no on-complete); with complete, first jumps to the end
    // (on-update, on-complete). An endless tween is just killed. Inside a sequence: nothing.
    void kill(bool complete = false) { detail::kill(id_, complete); }
    // Jumps to the end (on-update, on-complete) and goes; endless tweens ignore it.
    void complete() { detail::complete(id_); }

  protected:
    TweenOptions() = default;
    explicit TweenOptions(TweenId id) : id_(id) {}
    Self& self() { return static_cast<Self&>(*this); }
    template <class Fn, class A>
    Self& apply(Fn fn, const A& a) {
        fn(id_, a);
        return self();
    }
    template <class F>
    Self& hook(detail::Hook which, F&& f) {
        detail::setHook(id_, which, Callback(std::forward<F>(f)));
        return self();
    }

    TweenId id_;
};

class Tween : public TweenOptions<Tween> {
  public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenOptions(id) {}

    // Sets the target to `from` at once and tweens from there (instead of from the value it
    // has at the start). V is the tween's value type.
    template <class V>
    Tween& setFrom(const V& from) {
        detail::setFrom(id_, detail::pack(from), true);
        return *this;
    }
    // The end value is an offset from the start value.
    Tween& setRelative(bool relative = true) { return apply(detail::setRelative, relative); }
    // Applied values are rounded to whole numbers.
    Tween& setSnapping(bool snapping = true) { return apply(detail::setSnapping, snapping); }
};

// A timeline of tweens, callbacks and intervals. Placement: append at the end, join at the start
// of the step added just before, insert at a time; a tween's own delay shifts it (and what joins
// it). Build it in the frame you make it (and an inner sequence before it joins an outer one): it
// starts on its first update. Steps read their start values when the playhead first reaches
// them, so chained moves continue from each other; at the same time, the later-placed step wins.
// Callbacks fire when the playhead passes them going forward (once per loop). A step whose target
// is destroyed is skipped and the rest plays on.
class Sequence : public TweenOptions<Sequence> {
  public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenOptions(id) {}

    template <class T>
    Sequence& append(const TweenOptions<T>& t) {
        detail::append(id_, t.id());
        return *this;
    }
    template <class T>
    Sequence& join(const TweenOptions<T>& t) {
        detail::join(id_, t.id());
        return *this;
    }
    template <class T>
    Sequence& insert(float at, const TweenOptions<T>& t) {
        detail::insert(id_, at, t.id());
        return *this;
    }
    // Shifts everything by the step's length and puts the step first.
    template <class T>
    Sequence& prepend(const TweenOptions<T>& t) {
        detail::prepend(id_, t.id());
        return *this;
    }
    Sequence& appendInterval(float seconds) { return apply(detail::appendInterval, seconds); }
    Sequence& prependInterval(float seconds) { return apply(detail::prependInterval, seconds); }
    template <class F>
    Sequence& appendCallback(F&& f) {
        detail::appendCallback(id_, Callback(std::forward<F>(f)));
        return *this;
    }
    template <class F>
    Sequence& joinCallback(F&& f) {
        detail::joinCallback(id_, Callback(std::forward<F>(f)));
        return *this;
    }
    template <class F>
    Sequence& insertCallback(float at, F&& f) {
        detail::insertCallback(id_, at, Callback(std::forward<F>(f)));
        return *this;
    }
    // A delay before the whole sequence, once (setDelay prepends an interval, which repeats with
    // every loop).
    Sequence& setStartDelay(float seconds) {
        detail::setDelay(id_, seconds, false);
        return *this;
    }
    // Where the next join goes.
    float lastInsertTime() const { return detail::lastInsertTime(id_); }
};

// ---- Making tweens ----

Sequence sequence();

// Any value (float, Vec2, Vec3, Vec4, Color) through a getter V() and a setter void(V).
template <class V, class G, class S>
Tween to(G getter, S setter, const V& end, float duration) {
    return Tween(detail::createValue(
        nullptr, detail::pack(end), duration,
        [g = std::move(getter)](Object*) { return detail::pack(V(g())); },
        [s = std::move(setter)](Object*, const Vec4& v) { s(detail::unpack<V>(v)); }));
}

// A free float from `from` to `to`; onValue(float) gets the value after each update (not at
// creation, nor during a delay).
template <class F>
Tween floatTween(float from, float to, float duration, F onValue) {
    const TweenId id =
        detail::createValue(nullptr, detail::pack(to), duration, {},
                            [f = std::move(onValue)](Object*, const Vec4& v) { f(v.x); });
    detail::setFrom(id, detail::pack(from), false);
    return Tween(id);
}

// Calls fn once after `seconds` (scaled, unless setUnscaled()).
template <class F>
Tween delayedCall(float seconds, F fn) {
    return Tween(detail::createValue(nullptr, Vec4(0), 0, {}, {}))
        .setEase(Ease::Linear)
        .setDelay(seconds)
        .onComplete(std::move(fn));
}

// ---- Many at once ----

// Kills the tweens and sequences on `target` (not those inside sequences): those whose target it
// is, and for a scene object also those on its components (its transform, say). Returns how many.
int killTweensOf(const Object& target, bool complete = false);
int killAll(bool complete = false);
// Live tweens and sequences on this target (counted as killTweensOf would kill them).
int tweensOf(const Object& target);
// The library's own time scale, on top of the engine's (it also scales unscaled tweens).
void setGlobalTimeScale(float scale);

}  // namespace platform::tween
