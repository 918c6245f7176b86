#pragma once
// The host of the `vantorel` program: builds the engine world and its services, then runs the
// main loop in a window or headless, optionally driven by the automation protocol.
#include <functional>
#include <memory>

#include "platform/app/HostOptions.h"
#include "platform/core/Reflection.h"
#include "platform/input/InputRecording.h"

namespace platform {

class World;
class Resources;
class SettingsStore;
class Automation;
class Input;
class ResourceCheck;
namespace render {
class Window;
class Renderer;
}  // namespace render

class Host {
public:
    explicit Host(HostOptions options);
    ~Host();

    const HostOptions& options() const { return options_; }
    World& world() { return *world_; }

    // The game registers its types and loads its first scene here, once the engine is up.
    std::function<void(Host&)> onStart;
    // With --check, instead: the game registers its types and adds its rules to the check.
    std::function<void(Host&, ResourceCheck&)> onCheck;

    // How the run ended, as the game tells it; a recording stores it and a replay compares it.
    std::function<Json()> outcome;

    // Runs until the frame limit, the script's end or `quit`; returns the exit code.
    int run();
    // Ends the run after this frame with `exitCode`.
    void quit(int exitCode);

    // What run() does, a piece at a time, for a caller that feeds the window between frames:
    // set up once (false when the window or the renderer cannot start), then run frames
    // (window events, the world, the frame shown) until done.
    bool setUp();
    void runFrame();
    bool done() const;

private:
    void addSubsystems();
    void applyPhysicsSettings();
    float frameDelta();
    int runScript();
    int runCheck();
    int runFrames();
    bool startReplay();
    int finishRecording();
    bool stopRequested();

    HostOptions options_;
    std::unique_ptr<render::Window> window_;
    std::unique_ptr<World> world_;
    std::unique_ptr<Automation> automation_;
    Input* input_ = nullptr;
    render::Renderer* renderer_ = nullptr;
    int framesRun_ = 0;
    bool closed_ = false;
    double lastFrameClock_ = -1;
    int exitCode_ = 0;
    InputRecording recording_;
};

}  // namespace platform
