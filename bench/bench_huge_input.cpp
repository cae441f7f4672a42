// A huge paste into the power edit followed by "Расчет": how the time splits
// between Qt's line edit (taking the pasted text) and our own code (reading the
// text, recalculating, opening the error box). Our part must be a small fraction
// of Qt's and grow no worse than linearly. Linearity is measured on our reading
// path alone at 16 and 64 MiB, both well beyond the caches, so that the ratio
// shows the algorithm and not the memory hierarchy (a 64 MiB paste would keep
// Qt's line edit busy for half a minute).
#include <QClipboard>
#include <QElapsedTimer>
#include <QtTest>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "bench/summary.h"
#include "bench/window_bench.h"
#include "brin_form.h"
#include "numeric/read_number.h"
#include "platform/fault.h"
#include "testing/modal_box.h"

namespace {

constexpr int kMiB = 1 << 20;

struct Split {
  double paste = 0;  // Qt: Ctrl+V into the edit, events processed
  double leave = 0;  // Qt: the focus leaving the edit for the button
  double click = 0;  // our handler: read, recalculate, box opened and answered
  double read = 0;   // of which: the text to UTF-8 and ReadNumber
  double box = 0;    // of which: the error box (0 when the text reads as a number)
};

double Seconds(const QElapsedTimer& timer) { return timer.nsecsElapsed() / 1e9; }

// Answers the box as soon as it is open, timing it from the report.
struct BoxTimer {
  QElapsedTimer opened;
  double seconds = 0;
  testing_support::ModalBoxWaiter waiter;
  BoxTimer() {
    platform::SetFaultReporter([this](const QString& title, const QString& message) {
      opened.start();
      waiter.Arm(testing_support::Answer);
      platform::ShowErrorBox(title, message);
      seconds = Seconds(opened);
    });
  }
  ~BoxTimer() { platform::SetFaultReporter({}); }
};

Split Measure(const QString& text, const char* edit) {
  TBrinForm form;
  bench::ShowActive(form, "bench_huge_input");
  auto* target = form.findChild<QLineEdit*>(edit);
  Split split;
  QGuiApplication::clipboard()->setText(text);
  QElapsedTimer timer;
  timer.start();
  target->setFocus();
  target->selectAll();
  QTest::keyClick(target, Qt::Key_V, Qt::ControlModifier);
  QCoreApplication::processEvents();
  split.paste = Seconds(timer);

  timer.start();
  try {
    numeric::ReadNumber(target->text().toStdString());
  } catch (const std::exception&) {
  }
  split.read = Seconds(timer);

  timer.start();
  form.Button1->setFocus(Qt::MouseFocusReason);
  QCoreApplication::processEvents();
  split.leave = Seconds(timer);

  BoxTimer box;
  timer.start();
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  split.click = Seconds(timer);
  split.box = box.seconds;
  return split;
}

}  // namespace

int main(int argc, char** argv) {
  bench::WindowBench bench(argc, argv);

  // bench_huge_input --one-text digits|blanks CHARS RUNS: our code's time for
  // one paste of CHARS characters (digits into the power edit, or "12,5" and
  // blanks into the drop edit), one line of seconds a run, for the page's
  // benchmark (bench/web_bench.js) to set beside the page's for the same text.
  if (argc == 5 && std::string(argv[1]) == "--one-text") {
    const bool digits = std::string(argv[2]) == "digits";
    const int chars = std::atoi(argv[3]);
    const QString text = digits ? QString(chars, QLatin1Char('7'))
                                : "12,5" + QString(chars - 4, QLatin1Char(' '));
    for (int run = 0; run < std::atoi(argv[4]); ++run) {
      std::printf("%.9f\n", Measure(text, digits ? "LabeledEdit1" : "LabeledEdit2").click);
    }
    return 0;
  }

  struct Case {
    const char* name;
    const char* edit;
    QString (*make)(int bytes);
  };
  const Case cases[] = {
      {"digits into the power edit (reader box)", "LabeledEdit1",
       [](int bytes) { return QString(bytes, QLatin1Char('7')); }},
      {"12,5 and blanks into the drop edit (result)", "LabeledEdit2",
       [](int bytes) { return "12,5" + QString(bytes - 4, QLatin1Char(' ')); }},
  };
  std::printf("%-46s %4s %10s %10s %10s %10s %10s %8s\n", "paste, then Расчет", "MiB", "Qt",
              "of: leave", "our code", "of: read", "of: box", "ours/Qt");
  for (const Case& c : cases) {
    double ours[2] = {0, 0};
    double qt16 = 0;
    int slot = 0;
    for (int mib : {4, 16}) {
      std::vector<double> paste, leave, click, read, box;
      for (int run = 0; run < 3; ++run) {
        const Split split = Measure(c.make(mib * kMiB), c.edit);
        paste.push_back(split.paste + split.leave);
        leave.push_back(split.leave);
        click.push_back(split.click);
        read.push_back(split.read);
        box.push_back(split.box);
      }
      const double p = bench::Median(paste), k = bench::Median(click);
      std::printf("%-46s %4d %10s %10s %10s %10s %10s %7.1f%%\n", c.name, mib,
                  bench::Duration(p).c_str(), bench::Duration(bench::Median(leave)).c_str(),
                  bench::Duration(k).c_str(),
                  bench::Duration(bench::Median(read)).c_str(),
                  bench::Duration(bench::Median(box)).c_str(), 100 * k / p);
      ours[slot++] = k;
      if (mib == 16) qt16 = p;
    }
    const double fraction = ours[1] / qt16;
    bench::SummaryRow(std::string("16 MiB paste + Расчет, ") + c.name, bench::Duration(ours[1]),
                      bench::Duration(qt16) + " (Qt's paste)",
                      bench::Format("%.1f%% of Qt", 100 * fraction), "<= 25% of Qt",
                      bench::Verdict(fraction <= 0.25, "see the split above"));

    // The reading path alone (text to UTF-8, ReadNumber, the fault's message).
    double read_time[2] = {0, 0};
    int index = 0;
    for (int mib : {16, 64}) {
      const QString text = c.make(mib * kMiB);
      std::vector<double> times;
      for (int run = 0; run < 3; ++run) {
        QElapsedTimer timer;
        timer.start();
        try {
          numeric::ReadNumber(text.toStdString());
        } catch (const std::exception& fault) {
          const QString message = platform::FaultMessage(QString::fromUtf8(fault.what()));
          if (message.isEmpty()) std::printf("no message\n");
        }
        times.push_back(Seconds(timer));
      }
      read_time[index++] = bench::Median(times);
    }
    const double growth = read_time[1] / read_time[0];
    bench::SummaryRow(std::string("reading 16 and 64 MiB, ") + c.name,
                      bench::Duration(read_time[1]) + " (64 MiB)",
                      bench::Duration(read_time[0]) + " (16 MiB)",
                      bench::Format("%.2fx for 4x the text", growth), "< 8x (linear is 4x, quadratic 16x)",
                      bench::Verdict(growth < 8, "grows faster than the text"));
  }
  return 0;
}
