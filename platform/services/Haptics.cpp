/*
 * Turns a preset into a timed two-motor rumble on a game controller, or into a log line when no
 * rumble could be started. The device backend checks its controller at each play rather than once,
 * so a pad plugged in later is found and an unplugged one is let go. The service itself is added
 * to a world the first time it is asked for.
 */
#include "platform/services/Haptics.h"

#include <SDL.h>

#include "platform/core/Log.h"
#include "platform/core/World.h"

namespace platform::services {
namespace {

struct Rumble {
    Uint16 low, high;  // motor strengths
    Uint32 milliseconds;
};

Rumble rumbleFor(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return {0x2000, 0x4000, 20};
        case HapticPreset::MediumImpact:
            return {0x6000, 0x8000, 40};
        case HapticPreset::HeavyImpact:
            return {0xFFFF, 0xC000, 80};
        case HapticPreset::Success:
            return {0x3000, 0xA000, 150};
        case HapticPreset::Failure:
            return {0xE000, 0x2000, 250};
    }
    // Reached only by a value outside the enum.
    return {0, 0, 0};
}

class DeviceHaptics final : public HapticsBackend {
  public:
    DeviceHaptics() {
        // Signals are the host's to handle: SDL's own would only post a quit event.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // SDL counts subsystem users, so the destructor gives back this use only if it was really
        // taken.
        ready_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
    }
    ~DeviceHaptics() override {
        // Closed first, while the subsystem it belongs to is still up.
        if (controller_) SDL_GameControllerClose(controller_);
        if (ready_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
    void play(HapticPreset preset) override {
        SDL_GameController* c = controller();
        const Rumble r = rumbleFor(preset);
        // SDL returns 0 when the rumble started; a missing pad and one that cannot rumble both
        // fall through to the log line.
        if (c && SDL_GameControllerRumble(c, r.low, r.high, r.milliseconds) == 0) return;
        logf("Haptic {}", presetName(preset));
    }

  private:
    SDL_GameController* controller() {
        if (controller_ && SDL_GameControllerGetAttached(controller_)) return controller_;
        if (controller_) SDL_GameControllerClose(controller_);
        controller_ = nullptr;
        if (!ready_) return nullptr;
        // Refreshes what SDL knows of attached devices, so finding a new pad does not depend on an
        // event loop running.
        SDL_GameControllerUpdate();
        // A device that fails to open leaves the pointer null, and the search goes on to the next.
        for (int i = 0; i < SDL_NumJoysticks() && !controller_; ++i)
            if (SDL_IsGameController(i)) controller_ = SDL_GameControllerOpen(i);
        return controller_;
    }
    bool ready_ = false;
    SDL_GameController* controller_ = nullptr;
};

}  // namespace

std::string_view presetName(HapticPreset preset) {
    switch (preset) {
        case HapticPreset::LightImpact:
            return "light impact";
        case HapticPreset::MediumImpact:
            return "medium impact";
        case HapticPreset::HeavyImpact:
            return "heavy impact";
        case HapticPreset::Success:
            return "success";
        case HapticPreset::Failure:
            return "failure";
    }
    return "?";
}

std::unique_ptr<HapticsBackend> makeDeviceHaptics() {
    return std::make_unique<DeviceHaptics>();
}

Haptics::Haptics() : backend_(std::make_unique<RecordingHaptics>()) {}

Haptics& Haptics::of(World& world) {
    if (auto* h = world.service<Haptics>()) return *h;
    return world.addService(std::make_shared<Haptics>());
}

Haptics& Haptics::current() {
    return of(World::current());
}

}  // namespace platform::services
