/*
 * Runs a particle effect on the CPU, from emission through motion to expiry. Each update passes
 * the frame time to simulate, which moves and expires the live particles first and then emits new
 * ones from the rate and the bursts. Both sources, like direct calls to emit, end in emitOne,
 * where the particle cap applies. The cycle time, the fractional rate carry and the next burst
 * index form the playback state that play resets.
 */
#include "platform/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/core/World.h"
#include "platform/render/QualitySettings.h"

namespace platform::render {
namespace {
constexpr float kGravity = 9.81f;
}

const std::vector<FieldInfo>& ParticleBurst::fields() {
    static const std::vector<FieldInfo> f = {field("time", &ParticleBurst::time),
                                             field("count", &ParticleBurst::count)};
    return f;
}

const TypeInfo& ParticleSystem::type() {
    using P = ParticleSystem;
    static const TypeInfo info = makeType<P, Component>(
        "ParticleSystem",
        {field("duration", &P::duration_), field("loop", &P::looping_),
         field("playOnAwake", &P::playOnAwake_), field("startLifetime", &P::lifetime_),
         field("startSpeed", &P::speed_), field("startSize", &P::startSize_),
         field("endSize", &P::endSize_), field("startColor", &P::startColor_),
         field("endColor", &P::endColor_), field("gravityModifier", &P::gravity_),
         field("emission", &P::emission_), field("rate", &P::rate_), field("bursts", &P::bursts_),
         field("shape", &P::shape_), field("coneAngle", &P::coneAngle_),
         field("radius", &P::radius_), field("simulationSpace", &P::space_),
         field("maxParticles", &P::maxParticles_), field("material", &P::material_)},
        {method("Play", &P::play), method("Emit", &P::emit),
         method("SendBurstEvent", &P::sendBurstEvent)});
    return info;
}

void ParticleSystem::awake() {
    // The low bit is forced on because xorshift would stay at zero forever from a zero state.
    rng_ = uint32_t(id().packed() * 2654435761u) | 1u;
}

void ParticleSystem::onEnable() {
    if (playOnAwake_ && !playing_) play();
}

void ParticleSystem::play() {
    if (playing_) return;
    playing_ = true;
    cycleTime_ = 0;
    rateCarry_ = 0;
    nextBurst_ = 0;
    // Bursts timed at 0 go out at once, without waiting for the first simulate. With emission off
    // they stay pending.
    if (emission_) emitBurstsUpTo(0);
}

void ParticleSystem::stop(bool clearParticles) {
    playing_ = false;
    if (clearParticles) clear();
}

// The number is an angle in degrees for a cone and a radius for a sphere. A cone keeps the radius
// set before as the size of its base.
void ParticleSystem::setShape(EmitShape shape, float angleOrRadius) {
    shape_ = shape;
    (shape == EmitShape::Cone ? coneAngle_ : radius_) = angleOrRadius;
}

void ParticleSystem::emit(int count) {
    for (int i = 0; i < count; ++i) emitOne();
}

// Ignores the emission switch. If the system was already playing, its cycle runs on and bursts
// still pending come at their own times as well.
void ParticleSystem::sendBurstEvent() {
    const bool wasPlaying = playing_;
    playing_ = true;
    for (const auto& b : bursts_) emit(int(std::lround(float(b.count) * density())));
    if (!wasPlaying) {
        cycleTime_ = 0;
        rateCarry_ = 0;
        nextBurst_ = bursts_.size();  // this cycle's bursts were just sent
    }
}

// xorshift32 of the system's own: effects never move the game's random sequence.
float ParticleSystem::random01() {
    rng_ ^= rng_ << 13;
    rng_ ^= rng_ >> 17;
    rng_ ^= rng_ << 5;
    // The top 24 bits fit a float exactly, so the result can be 0 but never rounds up to 1.
    return float(rng_ >> 8) / float(1u << 24);
}

float ParticleSystem::density() const {
    return QualitySettings::of(world()).effective().particleDensity;
}

void ParticleSystem::emitOne() {
    if (int(particles_.size()) >= maxParticles_) return;
    // A zero state means awake has not seeded the generator yet, as when particles are emitted
    // before it runs.
    if (!rng_) awake();
    const float azimuth = random01() * 2 * kPi;
    Vec3 position(0), direction(0, 0, 1);
    if (shape_ == EmitShape::Cone) {
        // The square root spreads points evenly over the disc: a random 0.25 gives half the
        // radius, which encloses a quarter of the area. Position and tilt share the azimuth, so
        // particles lean outwards from the local z axis.
        const float r = radius_ * std::sqrt(random01());
        position = {r * std::cos(azimuth), r * std::sin(azimuth), 0};
        const float tilt = coneAngle_ * kDeg2Rad * std::sqrt(random01());
        direction = {std::sin(tilt) * std::cos(azimuth), std::sin(tilt) * std::sin(azimuth),
                     std::cos(tilt)};
    } else {
        // A uniform z with a uniform azimuth covers the sphere's surface evenly. The cube root
        // below does the same for its volume: 0.125 gives half the radius, which holds an eighth
        // of it.
        const float z = random01() * 2 - 1, ring = std::sqrt(std::max(0.0f, 1 - z * z));
        direction = {ring * std::cos(azimuth), ring * std::sin(azimuth), z};
        position = direction * radius_ * std::cbrt(random01());
    }
    Particle p{position, direction * speed_, 0, lifetime_};
    // World particles are converted once, at birth, so later movement of the object does not carry
    // them along.
    if (space_ == SimulationSpace::World) {
        p.position = transform().transformPoint(p.position);
        p.velocity = transform().transformDirection(p.velocity);
    }
    particles_.push_back(p);
}

void ParticleSystem::emitBurstsUpTo(float time) {
    // Stops at the first burst that is not yet due, so the list must be in ascending time order.
    // Counts are scaled by density and rounded, halves away from zero: 10 at 0.25 gives 3.
    for (; nextBurst_ < bursts_.size() && bursts_[nextBurst_].time <= time; ++nextBurst_)
        emit(int(std::lround(float(bursts_[nextBurst_].count) * density())));
}

void ParticleSystem::simulate(float dt) {
    if (dt <= 0) return;
    const Vec3 fall(0, -kGravity * gravity_ * dt, 0);
    for (Particle& p : particles_) {
        p.age += dt;
        p.velocity += fall;
        p.position += p.velocity * dt;
    }
    // Expiry comes before emission, so the freed places count towards the cap in this same step.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    if (!playing_) return;
    cycleTime_ += dt;
    if (emission_) {
        // The fraction is carried over, so low rates still emit: at rate 10, density 1 and dt 0.25
        // the sum is 2.5, which emits 2 and keeps 0.5, and the next step emits 3.
        rateCarry_ += rate_ * density() * dt;
        const int whole = int(rateCarry_);
        rateCarry_ -= float(whole);
        emit(whole);
        emitBurstsUpTo(cycleTime_);
    }
    if (cycleTime_ < duration_) return;
    if (!looping_) {
        playing_ = false;
        return;
    }
    // The overshoot is kept so that loops do not drift: 5.1 in a 5 second cycle restarts at 0.1,
    // and bursts due by then go out in this call.
    cycleTime_ -= duration_;
    nextBurst_ = 0;
    if (emission_) emitBurstsUpTo(cycleTime_);
}

void ParticleSystem::update() {
    simulate(world().time().deltaTime());
}

float ParticleSystem::sizeAt(const Particle& p) const {
    // An age of 0.5 in a lifetime of 2 gives 0.25, so sizes 0.2 to 0.6 yield 0.3.
    return lerp(startSize_, endSize_, p.age / p.lifetime);
}

Color ParticleSystem::colorAt(const Particle& p) const {
    return Color::lerp(startColor_, endColor_, p.age / p.lifetime);
}

}  // namespace platform::render
