// The "Все группы" window and the report, on the offscreen platform, each beside
// its peer in the same run:
//   * the first opening of the window in a process (created, shown, table and
//     chart painted), in child processes alternating with the first show of a
//     bare window with a plain table of the same texts, after brinapp's window
//     is up in both; then later openings in one process beside later shows of
//     the bare window;
//   * recomputing the six groups after a change (Refresh: six model copies
//     recalculated, the table and chart updated) beside six bare Recalculate calls;
//   * writing the PDF report beside QPdfWriter writing one page of plain text.
//
//   bench_groups [--runs N] [--starts N]
//   bench_groups --first subject|peer    (one child: prints seconds=...)
#include <QBuffer>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "bench/window_bench.h"
#include "brin_form.h"
#include "window/groups_chart.h"
#include "window/groups_form.h"
#include "window/report_writer.h"

namespace {

using bench::Clock;
using bench::Seconds;
using bench::Settle;

// The peer: a bare window with a table of the same size and texts and an empty
// widget under it, shown until both have painted.
double BareWindowShow(QWidget& parent, const window::AllGroups& groups, QSize size) {
  bench::PaintCounter paint;
  const auto start = Clock::now();
  auto* bare = new QWidget(&parent, Qt::Window);
  auto* model = new QStandardItemModel(6, 6, bare);
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 6; ++column) {
      model->setItem(row, column, new QStandardItem(window::CellText(groups[row], column)));
    }
  }
  auto* table = new QTableView(bare);
  table->setModel(model);
  auto* below = new QWidget(bare);
  below->setMinimumHeight(200);
  auto* layout = new QVBoxLayout(bare);
  layout->addWidget(table);
  layout->addWidget(below, 1);
  table->viewport()->installEventFilter(&paint);
  below->installEventFilter(&paint);
  bare->resize(size);
  bare->show();
  bench::ProcessUntil([&] { return paint.count >= 2; });
  const double seconds = Seconds(Clock::now() - start);
  delete bare;
  Settle();
  return seconds;
}

double GroupsOpen(window::CalculatorForm& form) {
  bench::PaintCounter paint;
  const auto start = Clock::now();
  form.ShowAllGroups();
  window::GroupsForm* groups = form.groupsForm();
  groups->table()->viewport()->installEventFilter(&paint);
  groups->chart()->installEventFilter(&paint);
  bench::ProcessUntil([&] { return paint.count >= 2; });
  const double seconds = Seconds(Clock::now() - start);
  delete groups;
  Settle();
  return seconds;
}

QByteArray PlainPdfPage() {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  QPdfWriter writer(&buffer);
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setResolution(300);
  QPainter painter(&writer);
  QFont font(QStringLiteral("Liberation Sans"));
  font.setPointSizeF(9);
  painter.setFont(font);
  for (int line = 0; line < 40; ++line) {
    painter.drawText(QPointF(100, 100 + line * 60), QStringLiteral("Строка %1: 0.00583090379008746").arg(line));
  }
  painter.end();
  return bytes;
}

struct Pair {
  std::vector<double> subject, peer;
};

void Row(const char* what, const Pair& pair, double goal_seconds, const char* goal) {
  const double subject = bench::Median(pair.subject);
  const double peer = bench::Median(pair.peer);
  std::printf("  %-44s %10s   peer %10s   ratio %.2f\n", what, bench::Duration(subject).c_str(),
              bench::Duration(peer).c_str(), peer > 0 ? subject / peer : 0);
  bench::SummaryRow(what, bench::Duration(subject), bench::Duration(peer),
                    bench::Format("%.2f", peer > 0 ? subject / peer : 0), goal,
                    bench::Verdict(subject <= goal_seconds, "slower than the goal"));
}

// One child: brinapp's window up, then the first opening of the groups window
// (subject) or the first show of the bare window (peer), timed.
int FirstOpening(int argc, char** argv, bool subject) {
  bench::WindowBench bench(argc, argv);
  TBrinForm form;
  if (!bench::ShowActive(form, "bench_groups")) return 1;
  // The size the groups window takes on the offscreen platform's screen.
  const QSize size(800, 460);
  const double seconds = subject ? GroupsOpen(form)
                                 : BareWindowShow(form, window::ComputeAllGroups(form.model()),
                                                  size);
  std::printf("seconds=%.9f\n", seconds);
  std::fflush(stdout);
  std::_Exit(0);
}

// Runs this program as a child in the given mode; the seconds it printed, or
// a negative number when it failed.
double RunChild(const char* self, const char* mode) {
  const std::string command = std::string("'") + self + "' --first " + mode + " 2>/dev/null";
  std::FILE* child = popen(command.c_str(), "r");
  if (!child) return -1;
  double seconds = -1;
  char line[256];
  while (std::fgets(line, sizeof line, child)) std::sscanf(line, "seconds=%lf", &seconds);
  return pclose(child) == 0 ? seconds : -1;
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 31, starts = 21;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--starts") == 0 && i + 1 < argc) {
      starts = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--first") == 0 && i + 1 < argc &&
               (std::strcmp(argv[i + 1], "subject") == 0 ||
                std::strcmp(argv[i + 1], "peer") == 0)) {
      int child_argc = 1;
      return FirstOpening(child_argc, argv, std::strcmp(argv[i + 1], "subject") == 0);
    } else {
      std::fprintf(stderr,
                   "usage: bench_groups [--runs N] [--starts N] | --first subject|peer\n");
      return 2;
    }
  }

  Pair first;
  for (int start = 0; start < starts; ++start) {
    const double subject = RunChild(argv[0], "subject");
    const double peer = RunChild(argv[0], "peer");
    if (subject < 0 || peer < 0) {
      std::fprintf(stderr, "bench_groups: a child run failed\n");
      return 1;
    }
    first.subject.push_back(subject);
    first.peer.push_back(peer);
  }

  bench::WindowBench bench(argc, argv);
  TBrinForm form;
  if (!bench::ShowActive(form, "bench_groups")) return 1;

  // Warm-up: what Qt loads once per process counts in the first-opening row.
  GroupsOpen(form);

  Pair open, recompute, pdf;
  for (int run = 0; run < runs; ++run) {
    form.ShowAllGroups();
    window::GroupsForm* sample = form.groupsForm();
    Settle();
    open.peer.push_back(BareWindowShow(form, sample->groups(), sample->size()));
    delete sample;
    Settle();
    open.subject.push_back(GroupsOpen(form));
  }

  form.ShowAllGroups();
  window::GroupsForm* groups = form.groupsForm();
  Settle();
  struct NullSink : cooling::ResultSink {
    void ShowGroupLabel(std::string_view) override {}
    void ShowActualPower(std::string_view) override {}
    void ShowResult(int, std::string_view) override {}
  } null_sink;
  constexpr int kBatch = 20;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    for (int i = 0; i < kBatch; ++i) groups->Refresh();
    recompute.subject.push_back(Seconds(Clock::now() - start) / kBatch);
    start = Clock::now();
    for (int i = 0; i < kBatch; ++i) {
      for (int group = 1; group <= 6; ++group) {
        cooling::CoolingModel copy = form.model();
        copy.Recalculate(group, null_sink);
      }
    }
    recompute.peer.push_back(Seconds(Clock::now() - start) / kBatch);
  }

  std::size_t pdf_bytes = 0;
  for (int run = 0; run < runs; ++run) {
    auto start = Clock::now();
    pdf_bytes = window::PdfReport(window::CollectReport(form, QDateTime::currentDateTime())).size();
    pdf.subject.push_back(Seconds(Clock::now() - start));
    start = Clock::now();
    PlainPdfPage();
    pdf.peer.push_back(Seconds(Clock::now() - start));
  }

  std::printf("\"Все группы\" and the report, %d starts, %d runs (offscreen platform)\n",
              starts, runs);
  Row("\"Все группы\" first opened in a process", first, 30e-3, "<= 30 ms");
  Row("\"Все группы\" opened again (shown, painted)", open, 30e-3, "<= 30 ms");
  Row("six groups recomputed after a change", recompute, 1e-3, "<= 1 ms");
  Row("PDF report written (one A4 page)", pdf, 200e-3, "<= 200 ms");
  std::printf("  the PDF report: %zu bytes\n", pdf_bytes);
  std::fflush(stdout);
  std::_Exit(0);
}
