#pragma once
// Haptic presets, played through a backend: the device one (game-controller rumble when a
// controller is plugged in, else a trace line) or a recording one for tests. One per world;
// until the host sets one, presets are recorded and nothing is felt.
//
//   Haptics::current().play(HapticPreset::LightImpact);
#include <memory>
#include <string_view>
#include <vector>

namespace platform {
class World;
}

namespace platform::services {

enum class HapticPreset { LightImpact, MediumImpact, HeavyImpact, Success, Failure };
std::string_view presetName(HapticPreset preset);  // "light impact", ...

class HapticsBackend {
  public:
    virtual ~HapticsBackend() = default;
    virtual void play(HapticPreset preset) = 0;
};

class RecordingHaptics final : public HapticsBackend {
  public:
    void play(HapticPreset preset) override { played_.push_back(preset); }
    const std::vector<HapticPreset>& played() const { return played_; }
    void clear() { played_.clear(); }

  private:
    std::vector<HapticPreset> played_;
};

// Rumbles the first game controller (looked for again when none is open), else writes
// "Haptic <preset>" to the log.
std::unique_ptr<HapticsBackend> makeDeviceHaptics();

class Haptics {
  public:
    Haptics();
    explicit Haptics(std::unique_ptr<HapticsBackend> backend) : backend_(std::move(backend)) {}
    static Haptics& current();
    static Haptics& of(World& world);

    void play(HapticPreset preset) { backend_->play(preset); }
    void setBackend(std::unique_ptr<HapticsBackend> backend) { backend_ = std::move(backend); }
    HapticsBackend& backend() const { return *backend_; }

  private:
    std::unique_ptr<HapticsBackend> backend_;
};

}  // namespace platform::services
