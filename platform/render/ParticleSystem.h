#pragma once
// Particles: emitted at a rate and in timed bursts from a cone or a sphere, living a set time,
// falling with gravity, growing and fading from start to end values, drawn as camera-facing
// billboards. Randomness comes from the system's own generator, never the game's.
#include <cstdint>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Math.h"
#include "platform/render/Material.h"

namespace platform::render {

enum class EmitShape { Cone, Sphere };
enum class SimulationSpace { Local, World };

struct ParticleBurst {
    float time = 0;  // seconds into each cycle
    int count = 10;
    static const std::vector<FieldInfo>& fields();
};

struct Particle {
    Vec3 position;  // in the simulation space
    Vec3 velocity;
    float age = 0;
    float lifetime = 1;
};

class ParticleSystem final : public Component {
  public:
    PLATFORM_TYPE()

    void play();
    // Emission stops; live particles finish unless `clear`.
    void stop(bool clear = false);
    void clear() { particles_.clear(); }
    bool isPlaying() const { return playing_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }

    // Emits `count` particles now, whatever the emission switch says.
    void emit(int count);
    // The one-shot event of an effect: every burst of the cycle at once, and playing starts.
    void sendBurstEvent();

    bool emissionEnabled() const { return emission_; }
    void setEmissionEnabled(bool on) { emission_ = on; }
    float emissionRate() const { return rate_; }
    void setEmissionRate(float perSecond) { rate_ = perSecond; }
    bool loop() const { return looping_; }
    void setLoop(bool on) { looping_ = on; }
    float duration() const { return duration_; }
    void setDuration(float seconds) { duration_ = seconds; }
    float startLifetime() const { return lifetime_; }
    void setStartLifetime(float seconds) { lifetime_ = seconds; }
    float startSpeed() const { return speed_; }
    void setStartSpeed(float v) { speed_ = v; }
    void setSize(float start, float end) {
        startSize_ = start;
        endSize_ = end;
    }
    void setColor(Color start, Color end) {
        startColor_ = start;
        endColor_ = end;
    }
    void setGravityModifier(float g) { gravity_ = g; }
    void setShape(EmitShape shape, float angleOrRadius);
    SimulationSpace simulationSpace() const { return space_; }
    void setSimulationSpace(SimulationSpace s) { space_ = s; }
    void setBursts(std::vector<ParticleBurst> bursts) { bursts_ = std::move(bursts); }
    void setMaxParticles(int n) { maxParticles_ = n; }
    Material* material() const { return material_; }
    void setMaterial(Material* m) { material_ = m; }

    int particleCount() const { return int(particles_.size()); }
    const std::vector<Particle>& particles() const { return particles_; }
    float sizeAt(const Particle& p) const;
    Color colorAt(const Particle& p) const;

    // Advances by `dt` seconds (the frame callback does this with scaled frame time).
    void simulate(float dt);

    void awake() override;
    void onEnable() override;
    void update() override;

  private:
    void emitOne();
    float random01();
    float density() const;  // of the current quality level
    void emitBurstsUpTo(float time);

    float duration_ = 5;
    bool looping_ = true;
    bool playOnAwake_ = true;
    float lifetime_ = 1;
    float speed_ = 5;
    float startSize_ = 0.2f, endSize_ = 0.2f;
    Color startColor_{};
    Color endColor_{1, 1, 1, 0};
    float gravity_ = 0;
    bool emission_ = true;
    float rate_ = 10;
    std::vector<ParticleBurst> bursts_;
    EmitShape shape_ = EmitShape::Cone;
    float coneAngle_ = 25;
    float radius_ = 0.1f;
    SimulationSpace space_ = SimulationSpace::Local;
    int maxParticles_ = 1000;
    Material* material_ = nullptr;

    std::vector<Particle> particles_;
    bool playing_ = false;
    float cycleTime_ = 0;
    float rateCarry_ = 0;
    size_t nextBurst_ = 0;
    uint32_t rng_ = 0;
};

}  // namespace platform::render

template <>
struct platform::EnumNames<platform::render::EmitShape> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"Cone", 0}, {"Sphere", 1}}};
};
template <>
struct platform::EnumNames<platform::render::SimulationSpace> {
    static constexpr bool defined = true;
    static constexpr std::array<std::pair<std::string_view, int64_t>, 2> names{
        {{"Local", 0}, {"World", 1}}};
};
