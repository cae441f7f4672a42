// Running Google Benchmark programs the same way: every benchmark repeated, the
// repetitions of all benchmarks interleaved at random (so a drift of the machine
// falls on subject and peer alike), the console showing the median of each, and
// the medians kept for the ratios the program prints after the table.
#pragma once

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "bench/summary.h"

namespace bench {

inline constexpr int kRepetitions = 5;

// Medians are of the CPU time per iteration: the machine may be shared, and time
// spent descheduled is not the code's.
class MedianReporter : public benchmark::ConsoleReporter {
 public:
  MedianReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.error_occurred) {
        shown_.push_back(run);
      } else if (run.run_type == Run::RT_Iteration && run.iterations > 0) {
        seconds_[Name(run)].push_back(run.cpu_accumulated_time /
                                      static_cast<double>(run.iterations));
        if (run.repetitions <= 1) shown_.push_back(run);
      } else if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
        shown_.push_back(run);
      }
    }
  }

  // The interleaved repetitions end in one table, in the order of registration.
  void Finalize() override {
    std::stable_sort(shown_.begin(), shown_.end(), [](const Run& a, const Run& b) {
      return a.family_index != b.family_index ? a.family_index < b.family_index
                                              : a.per_family_instance_index <
                                                    b.per_family_instance_index;
    });
    if (!shown_.empty()) ConsoleReporter::ReportRuns(shown_);
    shown_.clear();
    ConsoleReporter::Finalize();
  }

  // The median over the repetitions of one benchmark's CPU seconds per iteration,
  // or 0 when it did not run (filtered out). name: "BM_Function" or "BM_Function/arg".
  double Seconds(const std::string& name) const {
    const auto it = seconds_.find(name);
    return it == seconds_.end() ? 0 : Median(it->second);
  }

  bool Has(const std::string& name) const { return seconds_.count(name) != 0; }

 private:
  static std::string Name(const Run& run) {
    return run.run_name.args.empty() ? run.run_name.function_name
                                     : run.run_name.function_name + "/" + run.run_name.args;
  }

  std::map<std::string, std::vector<double>> seconds_;
  std::vector<Run> shown_;
};

// Initialises the library with the defaults above (the command line can override
// them) and runs the benchmarks. Returns false on an unknown argument.
inline bool RunAll(int argc, char** argv, MedianReporter& reporter) {
  std::vector<char*> arguments(argv, argv + argc);
  static char interleave[] = "--benchmark_enable_random_interleaving=true";
  static char min_time[] = "--benchmark_min_time=0.1";
  arguments.insert(arguments.begin() + 1, {interleave, min_time});
  int count = static_cast<int>(arguments.size());
  arguments.push_back(nullptr);
  benchmark::Initialize(&count, arguments.data());
  if (benchmark::ReportUnrecognizedArguments(count, arguments.data())) return false;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  return true;
}

// The peer of the formatting benchmarks: snprintf("%.15Lg") of every value, each
// iteration.
inline void SnprintfEach(benchmark::State& state, const std::vector<long double>& values) {
  char buffer[64];
  for (auto _ : state) {
    for (const long double value : values) {
      std::snprintf(buffer, sizeof buffer, "%.15Lg", value);
      benchmark::DoNotOptimize(buffer);
      benchmark::ClobberMemory();
    }
  }
}

}  // namespace bench
