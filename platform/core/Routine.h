#pragma once
// Timed routines as C++20 coroutines, owned by a component.
//
//   Routine Blink(float every) {
//       while (true) { toggle(); co_await WaitSeconds{every}; }
//   }
//   RoutineHandle h = startRoutine(Blink(0.5f));   // runs up to the first co_await at once
//
// A routine waits for: the next frame (NextFrame), scaled seconds (WaitSeconds), real seconds
// (WaitRealtime), a condition (WaitUntil), the next physics step (WaitFixedStep), the end of the
// frame (WaitEndOfFrame), or another routine (co_await Child(...)). It ends with its owner: when
// the owner is destroyed or its object is deactivated, or by stopRoutine / stopAllRoutines.
#include <coroutine>
#include <cstdint>
#include <functional>
#include <utility>

namespace platform {

struct RoutineState;

struct RoutineHandle {
    uint32_t index = 0;
    uint32_t generation = 0;
    explicit operator bool() const { return generation != 0; }
    friend bool operator==(const RoutineHandle&, const RoutineHandle&) = default;
};

class Routine {
public:
    struct promise_type {
        RoutineState* state = nullptr;      // the top-level routine this frame belongs to
        std::coroutine_handle<> parent;     // resumed when this nested routine ends
        Routine get_return_object() {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        struct FinalAwaiter {
            bool await_ready() noexcept { return false; }
            std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> h) noexcept;
            void await_resume() noexcept {}
        };
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception();
    };
    using Handle = std::coroutine_handle<promise_type>;

    Routine() = default;
    explicit Routine(Handle h) : h_(h) {}
    Routine(Routine&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    Handle release() { return std::exchange(h_, {}); }
    bool valid() const { return bool(h_); }

    // Awaiting a routine runs it as a nested step: the caller resumes when it has ended.
    bool await_ready() const noexcept { return !h_ || h_.done(); }
    std::coroutine_handle<> await_suspend(std::coroutine_handle<promise_type> caller);
    void await_resume() const noexcept {}

private:
    Handle h_;
};

// Resumes in the next frame, after the frame callbacks.
struct NextFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first later frame whose scaled time has reached the yield time + seconds.
struct WaitSeconds {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes once the engine's real-time clock has passed the yield time + seconds; not slowed by
// the time scale, and still runs at time scale 0.
struct WaitRealtime {
    float seconds;
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes in the first frame (checked after the frame callbacks) where the condition holds.
struct WaitUntil {
    std::function<bool()> condition;
    bool await_ready() const { return condition(); }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after the physics step of the next fixed step.
struct WaitFixedStep {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

// Resumes after rendering of the current frame.
struct WaitEndOfFrame {
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) const;
    void await_resume() const noexcept {}
};

}  // namespace platform
