#pragma once
// Benchmarks with budgets: after Google Benchmark's own report, each budgeted benchmark prints
//   BENCH name=<id> value=<number> unit=<unit> budget=<number>
// where value is the CPU time per iteration in `unit` (ms or us), or a counter named "value"
// when the benchmark sets one (allocation counts, say).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

namespace bench {

struct Budget {
    std::string id;
    std::string unit;  // "ms", "us", "ns" or a counter's unit
    double budget;
    bool fromCounter = false;
};

inline std::map<std::string, Budget>& budgets() {
    static std::map<std::string, Budget> b;
    return b;
}

// Ties a registered benchmark (by its full name) to a BENCH line.
inline bool budget(const std::string& benchmarkName, Budget b) {
    budgets()[benchmarkName] = std::move(b);
    return true;
}

class BudgetReporter : public benchmark::ConsoleReporter {
  public:
    // Without colour: a colour reset at the start of a row would hide the BENCH line after it
    // from a search for lines that start with BENCH.
    BudgetReporter() : ConsoleReporter(OO_Tabular) {}
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        for (const auto& run : runs) {
            auto it = budgets().find(run.benchmark_name());
            if (it == budgets().end() || run.run_type != Run::RT_Iteration) continue;
            const Budget& b = it->second;
            double value = 0;
            if (b.fromCounter) {
                auto c = run.counters.find("value");
                value = c == run.counters.end() ? -1 : double(c->second);
            } else {
                const double seconds =
                    run.GetAdjustedCPUTime() / benchmark::GetTimeUnitMultiplier(run.time_unit);
                value = seconds * (b.unit == "ms" ? 1e3 : b.unit == "us" ? 1e6 : 1e9);
            }
            lines_.push_back("BENCH name=" + b.id + " value=" + std::to_string(value) +
                             " unit=" + b.unit + " budget=" + std::to_string(b.budget));
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        for (const auto& l : lines_) std::printf("%s\n", l.c_str());
        std::fflush(stdout);
    }

  private:
    std::vector<std::string> lines_;
};

}  // namespace bench

#define VANTOREL_BENCH_MAIN()                         \
    int main(int argc, char** argv) {                 \
        benchmark::Initialize(&argc, argv);           \
        bench::BudgetReporter reporter;               \
        benchmark::RunSpecifiedBenchmarks(&reporter); \
        benchmark::Shutdown();                        \
        return 0;                                     \
    }
