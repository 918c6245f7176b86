#pragma once
// Counts every heap allocation of the benchmark program, for the "no allocation in steady state"
// budgets. Include it in exactly one file of a benchmark program: it replaces operator new.
//
// GCC 12 at -O2 sees the counting operator new through inlining and warns about malloc/free
// pairs and about std::string copies in static initialisation: both false positives.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#pragma GCC diagnostic ignored "-Wrestrict"

#include <atomic>
#include <cstdlib>
#include <new>

namespace bench {

inline std::atomic<long>& allocations() {
    static std::atomic<long> count{0};
    return count;
}

// Allocations per call of `step` over the benchmark's iterations, as its "value" counter.
template <class State, class Step>
void countAllocations(State& state, Step&& step, const char* counter = "value") {
    const long before = allocations().load();
    long n = 0;
    for (auto _ : state) {
        step();
        ++n;
    }
    state.counters[counter] = n ? double(allocations().load() - before) / double(n) : 0.0;
}

}  // namespace bench

void* operator new(std::size_t n) {
    bench::allocations().fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1)) return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
