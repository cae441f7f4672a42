// The "Все группы" window and the report, in-process on the offscreen platform,
// each beside its peer in the same run:
//   * opening the window (created, shown, table and chart painted) beside the
//     first show of a bare window with a plain table of the same texts;
//   * recomputing the six groups after a change (Refresh: six model copies
//     recalculated, the table and chart updated) beside six bare Recalculate calls;
//   * writing the PDF report beside QPdfWriter writing one page of plain text.
//
//   bench_groups [--runs N]
#include <QApplication>
#include <QBuffer>
#include <QEvent>
#include <QPainter>
#include <QPdfWriter>
#include <QStandardItemModel>
#include <QTableView>
#include <QVBoxLayout>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/summary.h"
#include "brin_form.h"
#include "window/groups_chart.h"
#include "window/groups_form.h"
#include "window/report_writer.h"
#include "window/startup.h"

namespace {

using Clock = std::chrono::steady_clock;

double Seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

class PaintSeen : public QObject {
 public:
  int seen = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++seen;
    return false;
  }
};

void ProcessUntil(const std::function<bool()>& done) {
  const auto deadline = Clock::now() + std::chrono::seconds(2);
  while (!done() && Clock::now() < deadline) QCoreApplication::processEvents();
}

void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// The peer: a bare window with a table of the same size and texts and an empty
// widget under it, shown until both have painted.
double BareWindowShow(QWidget& parent, const window::GroupsForm* like) {
  PaintSeen paint;
  const auto start = Clock::now();
  auto* bare = new QWidget(&parent, Qt::Window);
  auto* model = new QStandardItemModel(6, 6, bare);
  for (int row = 0; row < 6; ++row) {
    for (int column = 0; column < 6; ++column) {
      model->setItem(row, column, new QStandardItem(window::CellText(like->groups()[row], column)));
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
  bare->resize(like->size());
  bare->show();
  ProcessUntil([&] { return paint.seen >= 2; });
  const double seconds = Seconds(Clock::now() - start);
  delete bare;
  Settle();
  return seconds;
}

double GroupsOpen(window::CalculatorForm& form) {
  PaintSeen paint;
  const auto start = Clock::now();
  form.ShowAllGroups();
  window::GroupsForm* groups = form.groupsForm();
  groups->table()->viewport()->installEventFilter(&paint);
  groups->chart()->installEventFilter(&paint);
  ProcessUntil([&] { return paint.seen >= 2; });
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

}  // namespace

int main(int argc, char** argv) {
  int runs = 31;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      runs = std::max(1, std::atoi(argv[++i]));
    } else {
      std::fprintf(stderr, "usage: bench_groups [--runs N]\n");
      return 2;
    }
  }
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  setenv("LC_ALL", "C.UTF-8", 1);
  platform::Application application(argc, argv);
  window::FollowLocaleSeparator();
  TBrinForm form;
  form.show();
  form.activateWindow();
  if (!QTest::qWaitForWindowActive(&form)) {
    std::fprintf(stderr, "bench_groups: the window was never activated\n");
    return 1;
  }
  Settle();

  // The very first opening pays for what Qt loads once (styles of the views,
  // glyphs); it is printed apart.
  const double first = GroupsOpen(form);
  form.ShowAllGroups();
  window::GroupsForm* like = form.groupsForm();
  Settle();
  const double bare_first = BareWindowShow(form, like);
  delete like;
  Settle();

  Pair open, recompute, pdf;
  for (int run = 0; run < runs; ++run) {
    form.ShowAllGroups();
    window::GroupsForm* sample = form.groupsForm();
    Settle();
    open.peer.push_back(BareWindowShow(form, sample));
    delete sample;
    Settle();
    open.subject.push_back(GroupsOpen(form));
  }

  form.ShowAllGroups();
  window::GroupsForm* groups = form.groupsForm();
  Settle();
  struct NullSink : cooling::ResultSink {
    void ShowGroupLabel(const std::string&) override {}
    void ShowActualPower(const std::string&) override {}
    void ShowResult(int, const std::string&) override {}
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

  std::printf("\"Все группы\" and the report, %d runs (offscreen platform)\n", runs);
  std::printf("  first opening of the window: %s (bare window's first show: %s)\n",
              bench::Duration(first).c_str(), bench::Duration(bare_first).c_str());
  Row("\"Все группы\" opens (shown, painted)", open, 30e-3, "<= 30 ms");
  Row("six groups recomputed after a change", recompute, 1e-3, "<= 1 ms");
  Row("PDF report written (one A4 page)", pdf, 200e-3, "<= 200 ms");
  std::printf("  the PDF report: %zu bytes\n", pdf_bytes);
  std::fflush(stdout);
  std::_Exit(0);
}
