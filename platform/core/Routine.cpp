/*
 * Runs coroutine routines in step with the frame. RoutineScheduler::start gives a routine a slot
 * and runs it to its first wait; the awaitables file that slot in a waiting list through suspend,
 * and drain resumes it when its pass comes round. A routine awaiting another links the two through
 * their promises, and the whole chain shares one RoutineState, whose current is the frame to
 * resume. Slots are reused, so handles and list entries carry a generation that tells an old use
 * from the present one.
 */
#include "platform/core/Routine.h"

#include "platform/core/Component.h"
#include "platform/core/Log.h"
#include "platform/core/RoutineScheduler.h"
#include "platform/core/World.h"

namespace platform {

// ---- The coroutine type ----

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(
    std::coroutine_handle<promise_type> h) noexcept {
    promise_type& p = h.promise();
    // A nested routine that ends passes control straight to its caller, within the same resume.
    // With no parent, or after a stop request, control returns to RoutineScheduler::resume, which
    // then finishes the slot.
    if (p.parent && !(p.state && p.state->stopRequested)) return p.parent;
    return std::noop_coroutine();
}

void Routine::promise_type::unhandled_exception() {
    std::string who = "a routine";
    if (state)
        if (Object* o = Object::find(state->owner)) who = o->displayName();
    try {
        throw;
    } catch (const std::exception& e) {
        logf("Exception in a routine of {}: {}", who, e.what());
    } catch (...) {
        logf("Exception in a routine of {}", who);
    }
    if (state) state->stopRequested = true;  // the whole chain ends, parents included
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (h_) h_.destroy();
        h_ = std::exchange(o.h_, {});
    }
    return *this;
}

Routine::~Routine() {
    // A nested routine awaited as a temporary lives in its caller's frame, so destroying the root
    // frees the chain below it.
    if (h_) h_.destroy();
}

std::coroutine_handle<> Routine::await_suspend(std::coroutine_handle<promise_type> caller) {
    // Must be set before the child's body runs: its own awaits reach the scheduler through this
    // state.
    h_.promise().state = caller.promise().state;
    h_.promise().parent = caller;
    if (h_.promise().state) h_.promise().state->current = h_;
    return h_;  // run the nested routine at once
}

// ---- Awaitables ----

namespace {
RoutineState& stateOf(Routine::Handle h) { return *h.promise().state; }
}  // namespace

void NextFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.scheduler->suspend(s, h, RoutineWait::NextFrame, 0);
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    // A wait of 0.5 begun at time 2.0 gets wakeAt 2.5, on the scaled clock that due compares with.
    s.scheduler->suspend(s, h, RoutineWait::Seconds, s.scheduler->world().time().time + seconds);
}

void WaitRealtime::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.scheduler->suspend(s, h, RoutineWait::Realtime,
                         s.scheduler->world().time().realtimeSinceStartup + seconds);
}

void WaitUntil::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.scheduler->suspend(s, h, RoutineWait::Until, 0, condition);
}

void WaitFixedStep::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.scheduler->suspend(s, h, RoutineWait::FixedStep, 0);
}

void WaitEndOfFrame::await_suspend(Routine::Handle h) const {
    RoutineState& s = stateOf(h);
    s.scheduler->suspend(s, h, RoutineWait::EndOfFrame, 0);
}

// ---- The scheduler ----

RoutineScheduler::~RoutineScheduler() {
    for (auto& s : slots_)
        if (s && s->live && s->root) s->root.destroy();
}

RoutineHandle RoutineScheduler::start(Component& owner, Routine routine) {
    if (!routine.valid()) return {};
    if (!owner.gameObject().activeInHierarchy()) {
        logf("Cannot start a routine on {}: the object is inactive", owner.displayName());
        return {};
    }
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.push_back(std::make_unique<RoutineState>());
    }
    RoutineState& s = *slots_[index];
    s.index = index;
    s.scheduler = this;
    // Takes the frame out of the parameter, whose destructor would otherwise destroy it on return.
    s.root = routine.release();
    s.root.promise().state = &s;
    s.current = s.root;
    s.owner = owner.id();
    s.live = true;
    s.stopRequested = false;
    s.wait = RoutineWait::None;
    // Copied before the first pass: a routine that ends there has its generation raised by finish,
    // so the caller gets a handle that isRunning already reports as ended.
    const RoutineHandle handle{index, s.generation};
    resume(index);  // the first pass runs inside the call
    return handle;
}

void RoutineScheduler::suspend(RoutineState& s, std::coroutine_handle<> at, RoutineWait wait,
                               double wakeAt, std::function<bool()> condition) {
    s.current = at;
    s.wait = wait;
    s.wakeAt = wakeAt;
    s.yieldFrame = world_.time().frameCount;
    s.condition = std::move(condition);
    const Waiting entry{s.index, s.generation};
    switch (wait) {
        case RoutineWait::FixedStep: fixedList_.push_back(entry); break;
        case RoutineWait::EndOfFrame: endList_.push_back(entry); break;
        default: frameList_.push_back(entry); break;
    }
}

void RoutineScheduler::resume(uint32_t index) {
    RoutineState& s = *slots_[index];
    s.running = true;
    s.wait = RoutineWait::None;
    s.current.resume();
    s.running = false;
    // The root is tested, not current, because a nested routine may end while its parents still
    // have work.
    if (s.stopRequested || s.root.done()) finish(index);
}

void RoutineScheduler::finish(uint32_t index) {
    RoutineState& s = *slots_[index];
    if (!s.live) return;
    // Cleared before the frame is destroyed, so a destructor in it that calls stop on this routine
    // finds nothing to do. The index is freed last, so no start can take the slot meanwhile.
    s.live = false;
    s.condition = {};
    if (s.root) s.root.destroy();
    s.root = {};
    s.current = {};
    // Makes old handles and list entries stale. Zero is skipped on wrap-around because it marks an
    // empty handle.
    if (++s.generation == 0) s.generation = 1;
    free_.push_back(index);
}

void RoutineScheduler::stop(RoutineHandle handle) {
    if (handle.index >= slots_.size()) return;
    RoutineState& s = *slots_[handle.index];
    if (!s.live || s.generation != handle.generation) return;
    // A frame cannot be destroyed while it is executing, so resume does it once control is back.
    if (s.running) s.stopRequested = true;  // ends when it next suspends
    else finish(handle.index);
}

void RoutineScheduler::stopAllOf(ObjectId owner) {
    for (uint32_t i = 0; i < slots_.size(); ++i) {
        RoutineState& s = *slots_[i];
        if (s.live && s.owner == owner) stop({i, s.generation});
    }
}

bool RoutineScheduler::isRunning(RoutineHandle handle) const {
    return handle.index < slots_.size() && slots_[handle.index]->live &&
           slots_[handle.index]->generation == handle.generation;
}

bool RoutineScheduler::due(const RoutineState& s) const {
    const Time& t = world_.time();
    switch (s.wait) {
        // A wait begun in frame 10 is due from frame 11. Realtime and Until have no frame test, so
        // they can end in a pass of the frame they began in.
        case RoutineWait::NextFrame: return s.yieldFrame < t.frameCount;
        case RoutineWait::Seconds: return s.yieldFrame < t.frameCount && t.time >= s.wakeAt;
        case RoutineWait::Realtime: return t.realtimeSinceStartup >= s.wakeAt;
        case RoutineWait::Until: return s.condition && s.condition();
        default: return true;
    }
}

// Resumes the due routines of `list`; the others, and those that suspend again, wait on.
// The two buffers trade places each pass, so steady waiting allocates nothing.
void RoutineScheduler::drain(std::vector<Waiting>& list, bool checkDue) {
    // Routines that suspend again during the pass are added to the emptied list, not to the one
    // being walked, so none is resumed twice in a pass.
    work_.swap(list);
    for (const Waiting& w : work_) {
        RoutineState& s = *slots_[w.index];
        // Stopping leaves the entry in its list, and it is dropped here: after slot 3 goes from
        // generation 5 to 6, entry {3, 5} no longer matches.
        if (!s.live || s.generation != w.generation || s.wait == RoutineWait::None) continue;
        if (!Object::find(s.owner)) {
            finish(w.index);
            continue;
        }
        if (checkDue && !due(s)) {
            list.push_back(w);
            continue;
        }
        resume(w.index);
    }
    work_.clear();
}

void RoutineScheduler::resumeFrame() { drain(frameList_, true); }
// Being on this list, or on the end-of-frame list, is enough to be due, so no clock or frame is
// checked.
void RoutineScheduler::resumeFixedStep() { drain(fixedList_, false); }
void RoutineScheduler::resumeEndOfFrame() { drain(endList_, false); }

}  // namespace platform
