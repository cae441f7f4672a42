// CoolingModel::Recalculate of one group (the eight steps, formatting included)
// into a sink that discards the texts, beside six snprintf("%.15Lg") calls on the
// six values that recalculation shows; and all six groups in a row.
#include <cstdio>
#include <string>
#include <vector>

#include "cooling/circuits/water_circuit.h"
#include "bench/gbench_support.h"
#include "cooling/cooling_model.h"
#include "cooling/group_table.h"

namespace {

// Receives every text and keeps none of them.
class DiscardingSink : public cooling::ResultSink {
 public:
  // Marking the pointer as used keeps the compiler from dropping the work that made the text.
  void ShowGroupLabel(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void ShowActualPower(std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
  void ShowResult(int, std::string_view text) override { benchmark::DoNotOptimize(text.data()); }
};

cooling::CoolingModel WaterModel() {
  cooling::CoolingModel model;
  model.ResetToDefaults(cooling::kWaterCircuit);
  return model;
}

// The six values the recalculation of a group shows, as it formats them.
std::vector<long double> ShownValues(int group) {
  cooling::CoolingModel model = WaterModel();
  DiscardingSink sink;
  model.Recalculate(group, sink);
  // Time and kn are shown multiplied by 1000. The cast comes first so that the product is formed
  // in long double.
  return {model.PowerActual,
          model.EngineFlow,
          static_cast<long double>(model.EngineTime) * 1000,
          model.CoefKl,
          static_cast<long double>(model.CoefKn) * 1000,
          model.CoefKx};
}

void BM_Recalculate(benchmark::State& state) {
  const int group = static_cast<int>(state.range(0));
  // Built before the loop, so the reset is not timed. Each pass works the same group on the same
  // model again.
  cooling::CoolingModel model = WaterModel();
  DiscardingSink sink;
  for (auto _ : state) {
    model.Recalculate(group, sink);
    benchmark::ClobberMemory();
  }
}
// One run for each group. The number becomes part of the name, as in "BM_Recalculate/3", and main
// looks the medians up by it.
BENCHMARK(BM_Recalculate)->DenseRange(1, cooling::GroupCount)->Repetitions(bench::kRepetitions);

void BM_SixSnprintf(benchmark::State& state) {
  // The values are worked out before SnprintfEach is called, so the recalculation is not part of
  // its time.
  bench::SnprintfEach(state, ShownValues(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SixSnprintf)->DenseRange(1, cooling::GroupCount)->Repetitions(bench::kRepetitions);

void BM_RecalculateAllGroups(benchmark::State& state) {
  cooling::CoolingModel model = WaterModel();
  DiscardingSink sink;
  for (auto _ : state) {
    for (int group = 1; group <= cooling::GroupCount; ++group) model.Recalculate(group, sink);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_RecalculateAllGroups)->Repetitions(bench::kRepetitions);

}  // namespace

int main(int argc, char** argv) {
  bench::MedianReporter reporter;
  if (!bench::RunAll(argc, argv, reporter)) return 1;
  std::printf("\nRecalculate / six snprintf %%.15Lg, medians of CPU time\n");
  double worst = 0, worst_subject = 0, worst_peer = 0;
  int worst_group = 0;
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    const double subject = reporter.Seconds(bench::Format("BM_Recalculate/%d", group));
    const double peer = reporter.Seconds(bench::Format("BM_SixSnprintf/%d", group));
    // Leaves out a group without a time for both benchmarks, which also avoids a division by zero.
    if (subject <= 0 || peer <= 0) continue;
    std::printf("  group %d: %9.1f ns / %9.1f ns = %.2f\n", group, subject * 1e9, peer * 1e9,
                subject / peer);
    // Keeps the group with the highest ratio, not the longest time. At 1200 ns against 1000 ns the
    // ratio is 1.20, within the limit of 1.5.
    if (subject / peer > worst) {
      worst = subject / peer;
      worst_group = group;
      worst_subject = subject;
      worst_peer = peer;
    }
  }
  std::printf("\n");
  // Still 0 if no group had both times, and then there is no row to report.
  if (worst_group > 0) {
    bench::SummaryRow(
        bench::Format("Recalculate of a group, discarding sink (worst: group %d)", worst_group),
        bench::Duration(worst_subject), bench::Duration(worst_peer) + " (six snprintf)",
        bench::Format("%.2fx", worst), "<= 1.5x",
        bench::Verdict(worst <= 1.5, "the steps besides the formatting cost too much"));
  }
  // The limit of 5 us is for all six groups together. A missed limit shows in the verdict, while
  // the exit code stays 0.
  if (const double all = reporter.Seconds("BM_RecalculateAllGroups"); all > 0) {
    bench::SummaryRow("Recalculate of all six groups", bench::Duration(all), "-", "-", "<= 5 us",
                      bench::Verdict(all <= 5e-6, "six recalculations take longer"));
  }
  benchmark::Shutdown();
  return 0;
}
