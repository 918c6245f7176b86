#pragma once
// Keeps every running routine and resumes each at its place in the frame. Waiting costs no
// allocation per frame: routines sit in index lists that are swapped, never rebuilt.
#include <coroutine>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace platform {

class World;
class Component;
class RoutineScheduler;

enum class RoutineWait { None, NextFrame, Seconds, Realtime, Until, FixedStep, EndOfFrame };

struct RoutineState {
    RoutineScheduler* scheduler = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> current;  // the innermost routine, resumed on wake-up
    ObjectId owner;
    uint32_t index = 0;
    uint32_t generation = 1;
    bool live = false;
    bool running = false;
    bool stopRequested = false;
    RoutineWait wait = RoutineWait::None;
    int64_t yieldFrame = 0;
    double wakeAt = 0;
    std::function<bool()> condition;
};

class RoutineScheduler {
public:
    explicit RoutineScheduler(World& world) : world_(world) {}
    ~RoutineScheduler();

    RoutineHandle start(Component& owner, Routine routine);
    void stop(RoutineHandle handle);
    void stopAllOf(ObjectId owner);
    bool isRunning(RoutineHandle handle) const;
    size_t liveCount() const { return slots_.size() - free_.size(); }

    // Called by the awaitables when a routine suspends.
    void suspend(RoutineState& s, std::coroutine_handle<> at, RoutineWait wait, double wakeAt,
                 std::function<bool()> condition = {});
    World& world() { return world_; }

    void resumeFrame();      // next frame, scaled and real-time waits, conditions
    void resumeFixedStep();  // after a physics step
    void resumeEndOfFrame();

private:
    struct Waiting {
        uint32_t index;
        uint32_t generation;
    };
    void resume(uint32_t index);
    void finish(uint32_t index);
    bool due(const RoutineState& s) const;
    void drain(std::vector<Waiting>& list, bool checkDue);

    World& world_;
    std::vector<std::unique_ptr<RoutineState>> slots_;
    std::vector<uint32_t> free_;
    std::vector<Waiting> frameList_, fixedList_, endList_, work_;
};

}  // namespace platform
