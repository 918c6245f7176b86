#pragma once
// The engine's clocks. Every clock the game reads comes from here, never from the system, so a
// headless run with a fixed frame time gives the same result every time.
#include <cstdint>

namespace platform {

struct Time {
    float deltaTime() const { return inFixedStep ? fixedDeltaTime : frameDeltaTime; }
    float frameDeltaTime = 0;     // scaled, clamped to maximumDeltaTime first
    float unscaledDeltaTime = 0;  // real, not clamped (a long stall shows in full)
    float timeScale = 1;          // a change applies from the next frame
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    double time = 0;  // scaled game time
    double fixedTime = 0;
    double unscaledTime = 0;          // real time since start, the sum of unscaledDeltaTime
    double realtimeSinceStartup = 0;  // real time since start, unclamped
    double sceneLoadTime = 0;         // `time` when the active scene was loaded
    int64_t frameCount = 0;
    bool inFixedStep = false;

    double timeSinceLevelLoad() const { return time - sceneLoadTime; }
};

}  // namespace platform
