#pragma once
// An engine module that takes part in the frame (physics, tweens, animation, rendering, input).
// The world calls each hook at its place in the frame, in the order the subsystems were added.
namespace platform {

class World;
class Scene;

class Subsystem {
public:
    virtual ~Subsystem() = default;
    virtual void beginFrame(World&) {}         // 1: input is read
    virtual void fixedStep(World&, float) {}   // 3: one physics step and its contact callbacks
    virtual void afterRoutines(World&) {}      // 6: tweens
    virtual void animate(World&) {}            // 7: animation and the IK pass
    virtual void render(World&) {}             // 10
    virtual void endFrame(World&) {}           // after end-of-frame routines
    virtual void sceneUnloading(World&, Scene&) {}
};

}  // namespace platform
