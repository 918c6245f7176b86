#pragma once
// The engine's random generator: xorshift128 over a 4 x 32-bit state, one sequence per world.
#include <array>
#include <cstdint>

namespace platform {

class Random {
public:
    using State = std::array<uint32_t, 4>;

    static void initState(int seed);
    static State state();
    static void setState(const State& s);

    static uint32_t next();
    static float value();                       // [0, 1], both ends included
    static float range(float min, float max);   // both ends included
    static int range(int min, int max);         // [min, max); min when equal

    // The same draws on a private state, for code that must leave the global sequence alone.
    class Generator {
    public:
        explicit Generator(int seed);
        explicit Generator(const State& s) : s_(s) {}
        uint32_t next();
        float value();
        float range(float min, float max);
        int range(int min, int max);
        const State& state() const { return s_; }

    private:
        State s_;
    };

private:
    static Generator& global();
};

}  // namespace platform
