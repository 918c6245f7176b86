#include "platform/core/Random.h"

#include "platform/core/World.h"

namespace platform {

Random::Generator::Generator(int seed) {
    s_[0] = uint32_t(seed);
    s_[1] = s_[0] * 1812433253u + 1;
    s_[2] = s_[1] * 1812433253u + 1;
    s_[3] = s_[2] * 1812433253u + 1;
}

uint32_t Random::Generator::next() {
    uint32_t t = s_[0] ^ (s_[0] << 11);
    t ^= t >> 8;
    const uint32_t n = s_[3] ^ (s_[3] >> 19) ^ t;
    s_ = {s_[1], s_[2], s_[3], n};
    return n;
}

float Random::Generator::value() {
    return float(next() & 0x7FFFFFu) / 8388607.0f;
}

// Draws from the top end: the same state gives value() = v but range(0, 1) = 1 - v.
float Random::Generator::range(float min, float max) {
    return value() * (min - max) + max;
}

// Bounds the wrong way round give a value in (max, min], one draw as always.
int Random::Generator::range(int min, int max) {
    if (min == max) return min;
    if (max > min) return min + int(next() % uint32_t(max - min));
    return min - int(next() % uint32_t(min - max));
}

namespace {
// The world's sequence, seeded 0 until the host seeds it.
struct Sequence {
    Random::Generator generator{int(0)};
};
}  // namespace

Random::Generator& Random::global() {
    return worldState<Sequence>().generator;
}

void Random::initState(int seed) {
    global() = Generator(seed);
}
Random::State Random::state() {
    return global().state();
}
void Random::setState(const State& s) {
    global() = Generator(s);
}
uint32_t Random::next() {
    return global().next();
}
float Random::value() {
    return global().value();
}
float Random::range(float min, float max) {
    return global().range(min, max);
}
int Random::range(int min, int max) {
    return global().range(min, max);
}

}  // namespace platform
