// One start of a window, timed from main() to the end of its first paint with
// results, then the process ends at once (no teardown). bench_startup runs it many
// times in each mode.
//
//   bench_startup_probe subject   brinapp's start: platform::Application,
//                                 FollowLocaleSeparator, TBrinForm, Run (show,
//                                 activation -> FormActivate, first paint)
//   bench_startup_probe peer      a bare QApplication and QWidget holding the same
//                                 kinds and number of stock Qt widgets, filled with
//                                 the same texts when activated; its table shows
//                                 Qt's own header sections where brinapp's grid
//                                 has its fixed cells
//   bench_startup_probe peer-plain the same bare window with a table that shows
//                                 no header sections (the earlier peer, kept for
//                                 comparison: it draws no header section at all)
//
// Prints one line of "key=value" fields (microseconds since main() unless named
// otherwise) and exits 0; exits 3 when no paint with results came within 10 s.
// With BENCH_PROBE_TRACE=1 every event reaching the window or the grid is listed
// on stderr; with BENCH_PROBE_GRAB=<file.png> the painted window is saved.
#include <QApplication>
#include <QEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTimer>
#include <QWindow>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <unistd.h>

#include "brin_form.h"
#include "cooling/testdata/expected_groups.h"
#include "window/calculator_form.h"
#include "window/startup.h"

namespace {

// What the window shows for group 1 with the default inputs.
const cooling::testdata::ExpectedGroup& kFirstGroup = cooling::testdata::kWaterGroups[0];

using Clock = std::chrono::steady_clock;

Clock::time_point g_main;
long long g_cpu_main = 0;  // CPU time spent before main()

long long Since(Clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start).count();
}

// CPU time of the process so far (all threads, user and system), in microseconds.
long long CpuMicroseconds() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<long long>(now.tv_sec) * 1000000 + now.tv_nsec / 1000;
}

long StatusKib(const char* field) {
  std::FILE* status = std::fopen("/proc/self/status", "r");
  if (!status) return -1;
  char line[256];
  long kib = -1;
  const std::size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, status)) {
    if (std::strncmp(line, field, length) == 0 && line[length] == ':') {
      kib = std::strtol(line + length + 1, nullptr, 10);
      break;
    }
  }
  std::fclose(status);
  return kib;
}

// The moments of one start, in microseconds since main().
struct Marks {
  long long app = -1;        // application object constructed
  long long prepared = -1;   // separator listener (subject) installed
  long long window = -1;     // window constructed
  long long activated = -1;  // activation handled (FormActivate ran)
  long long painted = -1;    // end of the first paint pass that showed results
  int passes = 0;            // paint passes of the window before that one
};

Marks g_marks;

[[noreturn]] void Finish(QWidget& window) {
  g_marks.painted = Since(g_main);
  const long long cpu = CpuMicroseconds();
  if (const char* file = std::getenv("BENCH_PROBE_GRAB"); file && *file) {
    window.grab().save(QString::fromLocal8Bit(file));
  }
  std::printf(
      "app=%lld prepared=%lld window=%lld activated=%lld painted=%lld passes=%d "
      "cpu_main=%lld cpu_painted=%lld hwm_kib=%ld rss_kib=%ld\n",
      g_marks.app, g_marks.prepared, g_marks.window, g_marks.activated, g_marks.painted,
      g_marks.passes, g_cpu_main, cpu, StatusKib("VmHWM"), StatusKib("VmRSS"));
  std::fflush(stdout);
  std::_Exit(0);
}

// Watches the window's paint passes. A pass is the delivery of one event to the
// window's QWindow (expose or update request) during which widgets are painted; the
// filter delivers that event itself so it sees the pass end, flush included. The
// first pass in which the results widget was painted with results ends the start.
class PaintWatch : public QObject {
 public:
  PaintWatch(QWidget& window, QWidget& results, std::function<bool()> shows_results)
      : window_(window), results_(results), shows_results_(std::move(shows_results)),
        trace_(qEnvironmentVariableIntValue("BENCH_PROBE_TRACE") != 0) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (trace_ && (watched == &window_ || watched == &results_ ||
                   (watched->isWindowType() && watched == window_.windowHandle()))) {
      std::fprintf(stderr, "%8lld us  %-22s %s\n", Since(g_main),
                   watched->metaObject()->className(), EventName(event->type()));
    }
    if (event->type() == QEvent::Paint && watched == &results_ && shows_results_()) {
      results_painted_ = true;
    }
    if (!in_pass_ && watched->isWindowType() && watched == window_.windowHandle()) {
      in_pass_ = true;
      results_painted_ = false;
      widgets_painted_ = false;
      const bool handled = static_cast<QObject*>(watched)->event(event);
      in_pass_ = false;
      if (results_painted_) Finish(window_);
      if (widgets_painted_) ++g_marks.passes;
      return handled;
    }
    if (in_pass_ && event->type() == QEvent::Paint) widgets_painted_ = true;
    return false;
  }

 private:
  static const char* EventName(QEvent::Type type) {
    switch (type) {
      case QEvent::Paint: return "Paint";
      case QEvent::Expose: return "Expose";
      case QEvent::UpdateRequest: return "UpdateRequest";
      case QEvent::UpdateLater: return "UpdateLater";
      case QEvent::Show: return "Show";
      case QEvent::ShowToParent: return "ShowToParent";
      case QEvent::Resize: return "Resize";
      case QEvent::Move: return "Move";
      case QEvent::Polish: return "Polish";
      case QEvent::PolishRequest: return "PolishRequest";
      case QEvent::LayoutRequest: return "LayoutRequest";
      case QEvent::WindowActivate: return "WindowActivate";
      case QEvent::ActivationChange: return "ActivationChange";
      case QEvent::FocusIn: return "FocusIn";
      case QEvent::PlatformSurface: return "PlatformSurface";
      case QEvent::WinIdChange: return "WinIdChange";
      case QEvent::FontChange: return "FontChange";
      case QEvent::StyleChange: return "StyleChange";
      case QEvent::Timer: return "Timer";
      case QEvent::MetaCall: return "MetaCall";
      default: {
        static char number[16];
        std::snprintf(number, sizeof number, "event %d", static_cast<int>(type));
        return number;
      }
    }
  }

  QWidget& window_;
  QWidget& results_;
  std::function<bool()> shows_results_;
  bool trace_;
  bool in_pass_ = false;
  bool results_painted_ = false;
  bool widgets_painted_ = false;
};

void Deadline() {
  QTimer::singleShot(10000, qApp, [] {
    std::fprintf(stderr, "bench_startup_probe: no paint with results within 10 s\n");
    std::_Exit(3);
  });
}

int RunSubject(int argc, char** argv) {
  platform::Application application(argc, argv);
  g_marks.app = Since(g_main);
  window::FollowLocaleSeparator();
  g_marks.prepared = Since(g_main);
  TBrinForm form;
  g_marks.window = Since(g_main);
  // Connected after the form's own connection, so it runs after FormActivate.
  QObject::connect(&form, &platform::Form::activated,
                   [] { g_marks.activated = Since(g_main); });
  PaintWatch watch(form, *form.StringGrid1->viewport(), [&form] {
    return g_marks.activated >= 0 &&
           form.StringGrid1->Cell(1, 1) == QLatin1String(kFirstGroup.rows[0]) &&
           form.StringGrid1->Cell(1, 5) == QLatin1String(kFirstGroup.rows[4]);
  });
  qApp->installEventFilter(&watch);
  Deadline();
  return application.Run(form);
}

// The bare window: QPushButton x2, QLineEdit x3 with QLabel captions, a
// QTableWidget, a QLabel and a QSpinBox, at the subject's places, filled on
// activation with the texts the subject shows.
// With headers, the table is 6 x 1 with both header sections shown: the corner,
// the one column's section and the six rows' sections stand where brinapp's grid
// paints its eight fixed cells as header sections (150 x 24 px each), and the row
// captions go into the vertical header's sections. Without, it is a plain 2 x 7
// table whose captions are ordinary cells.
class PeerWindow : public QWidget {
 public:
  explicit PeerWindow(bool headers) : headers_(headers) {
    setWindowTitle(QStringLiteral("Расчет системы охлаждения воды 25% "));
    setGeometry(92, 108, 735, 375);
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setGeometry(16, 144, 75, 25);
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    auto* calculate = new QPushButton(QStringLiteral("Расчет"), this);
    calculate->setGeometry(16, 192, 75, 25);
    const struct {
      int x, y;
      const char* caption;
    } edits[3] = {{16, 48, "Мощность объекта  КВТ номинал"},
                  {16, 96, "Перепад температуры на дизеле С"},
                  {368, 24, "Мощность объекта  КВТфакт"}};
    for (int i = 0; i < 3; ++i) {
      edits_[i] = new QLineEdit(this);
      edits_[i]->setGeometry(edits[i].x, edits[i].y, 121, 21);
      auto* caption = new QLabel(QString::fromUtf8(edits[i].caption), this);
      caption->setGeometry(edits[i].x, edits[i].y - 16, 180, 13);
    }
    if (headers_) {
      table_ = new QTableWidget(6, 1, this);
      table_->setGeometry(232, 56, 320, 233);
      QHeaderView* top = table_->horizontalHeader();
      QHeaderView* side = table_->verticalHeader();
      top->setFixedHeight(24);
      top->setDefaultSectionSize(150);
      side->setFixedWidth(150);
      side->setDefaultSectionSize(24);
      side->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
      // Empty sections, not Qt's row and column numbers: brinapp's fixed cells
      // are empty until activation writes the captions.
      table_->setHorizontalHeaderItem(0, new QTableWidgetItem);
      for (int row = 0; row < 6; ++row) {
        table_->setVerticalHeaderItem(row, new QTableWidgetItem);
        table_->setItem(row, 0, new QTableWidgetItem);
      }
    } else {
      // Two columns of 150 and rows of 24 px without header sections.
      table_ = new QTableWidget(7, 2, this);
      table_->setGeometry(232, 56, 320, 233);
      table_->horizontalHeader()->hide();
      table_->verticalHeader()->hide();
      table_->horizontalHeader()->setDefaultSectionSize(150);
      table_->verticalHeader()->setDefaultSectionSize(24);
      for (int row = 0; row < 7; ++row) {
        for (int column = 0; column < 2; ++column) table_->setItem(row, column, new QTableWidgetItem);
      }
    }
    group_ = new QLabel(QStringLiteral("Label3"), this);
    group_->setGeometry(176, 8, 32, 13);
    spin_ = new QSpinBox(this);
    spin_->setGeometry(280, 8, 17, 22);
    spin_->setRange(1, 6);
    calculate->setFocus();
  }

  QTableWidget* table() const { return table_; }
  // The cell that shows the first result.
  QTableWidgetItem* FirstResult() const { return headers_ ? table_->item(0, 0) : table_->item(1, 1); }

 protected:
  bool event(QEvent* event) override {
    const bool result = QWidget::event(event);
    if (event->type() == QEvent::WindowActivate && !filled_) {
      filled_ = true;
      Fill();
      g_marks.activated = Since(g_main);
    }
    return result;
  }

 private:
  void Fill() {
    edits_[0]->setText(QStringLiteral("1000"));
    edits_[1]->setText(QStringLiteral("10"));
    group_->setText(QString::fromUtf8(kFirstGroup.caption));
    group_->adjustSize();
    edits_[2]->setText(QString::fromUtf8(kFirstGroup.actual_power));
    for (int row = 1; row <= 5; ++row) {
      const QString caption = QString::fromUtf8(window::kRowCaptions[row - 1]);
      const QString value = QString::fromUtf8(kFirstGroup.rows[row - 1]);
      if (headers_) {
        table_->verticalHeaderItem(row - 1)->setText(caption);
        table_->item(row - 1, 0)->setText(value);
      } else {
        table_->item(row, 0)->setText(caption);
        table_->item(row, 1)->setText(value);
      }
    }
  }

  const bool headers_;

  QLineEdit* edits_[3] = {};
  QTableWidget* table_ = nullptr;
  QLabel* group_ = nullptr;
  QSpinBox* spin_ = nullptr;
  bool filled_ = false;
};

int RunPeer(int argc, char** argv, bool headers) {
  QApplication application(argc, argv);
  g_marks.app = Since(g_main);
  g_marks.prepared = g_marks.app;
  PeerWindow window(headers);
  g_marks.window = Since(g_main);
  PaintWatch watch(window, *window.table()->viewport(), [&window] {
    return g_marks.activated >= 0 &&
           window.FirstResult()->text() == QLatin1String(kFirstGroup.rows[0]);
  });
  qApp->installEventFilter(&watch);
  Deadline();
  window.show();
  QTimer::singleShot(0, &window, [&window] {
    if (!window.isActiveWindow()) window.activateWindow();
  });
  return application.exec();
}

}  // namespace

int main(int argc, char** argv) {
  g_main = Clock::now();
  g_cpu_main = CpuMicroseconds();
  const std::string mode = argc < 2 ? "" : argv[1];
  if (mode != "subject" && mode != "peer" && mode != "peer-plain") {
    std::fprintf(stderr, "usage: bench_startup_probe subject|peer|peer-plain\n");
    return 2;
  }
  if (std::getenv("QT_QPA_PLATFORM") == nullptr) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  return mode == "subject" ? RunSubject(argc, argv) : RunPeer(argc, argv, mode == "peer");
}
