// One spin step of brinapp's window: a click on SpinEdit3's up arrow (the change,
// SpinEdit3Change and the recalculation) and the events processed until the
// changed cells of the grid have been repainted. In-process, offscreen platform.
//
//   bench_spin [--steps N]
//
// Each sample starts from a settled window showing group g (1..5) and ends with
// group g + 1 painted; the median and the 90th percentile are printed, and the
// share of the step before any painting.
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/summary.h"
#include "bench/window_bench.h"
#include "brin_form.h"
#include "cooling/testdata/expected_groups.h"

int main(int argc, char** argv) {
  int steps = 300;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--steps") == 0 && i + 1 < argc) {
      steps = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_spin [--steps N]\n");
      return 2;
    }
  }
  bench::WindowBench bench(argc, argv);
  TBrinForm form;
  if (!bench::ShowActive(form, "bench_spin")) return 1;

  QWidget* arrows = form.SpinEdit3->buttons();
  const QPoint up(arrows->width() / 2, 2);
  bench::PaintCounter paint;
  form.StringGrid1->viewport()->installEventFilter(&paint);

  std::vector<double> whole, before_paint;
  for (int i = 0; i < steps; ++i) {
    const int from = 1 + i % 5;
    form.SpinEdit3->setValue(from);
    bench::Settle();
    paint.count = 0;

    const auto start = bench::Clock::now();
    QTest::mouseClick(arrows, Qt::LeftButton, {}, up);
    const auto stepped = bench::Clock::now();
    const bool painted =
        bench::ProcessUntil([&paint] { return paint.count > 0; }, std::chrono::seconds(1));
    const auto end = bench::Clock::now();

    if (!painted || form.SpinEdit3->value() != from + 1 ||
        form.StringGrid1->Cell(1, 1) !=
            QLatin1String(cooling::testdata::kWaterGroups[from].rows[0])) {
      std::fprintf(stderr, "bench_spin: step %d -> %d did not show group %d painted\n", from,
                   from + 1, from + 1);
      return 1;
    }
    whole.push_back(bench::Seconds(end - start));
    before_paint.push_back(bench::Seconds(stepped - start));
  }

  const double median = bench::Median(whole);
  const double p90 = bench::Quantile(whole, 0.9);
  std::printf("Spin step, %d steps (offscreen platform)\n", steps);
  std::printf("  click to painted:      median %s, 90th percentile %s, worst %s\n",
              bench::Duration(median).c_str(), bench::Duration(p90).c_str(),
              bench::Duration(bench::Quantile(whole, 1)).c_str());
  std::printf("  click and recalculate: median %s (before any painting)\n",
              bench::Duration(bench::Median(before_paint)).c_str());
  bench::SummaryRow("one spin step: up arrow, recalculation, repaint",
                    bench::Duration(median) + " (p90 " + bench::Duration(p90) + ")", "-", "-",
                    "<= 1 ms", bench::Verdict(median <= 1e-3, "the step or its repaint is slow"));
  std::fflush(stdout);
  std::_Exit(0);  // no teardown to wait for
}
