// What the in-process window benchmarks share: the application set up as the
// programs set it up (on the offscreen platform with a "." locale unless the
// caller's environment names a platform), a window shown and activated, and
// waiting for the events and paints a measurement ends with.
//
//   int main(int argc, char** argv) {
//     bench::WindowBench bench(argc, argv);
//     TBrinForm form;
//     if (!bench::ShowActive(form, "bench_spin")) return 1;
//     bench::PaintCounter paint;
//     form.StringGrid1->viewport()->installEventFilter(&paint);
//     ...
//     bench::ProcessUntil([&] { return paint.count > 0; });
#pragma once

#include <QApplication>
#include <QEvent>
#include <QWidget>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>

#include "platform/application.h"
#include "window/startup.h"

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Seconds(Clock::duration duration) {
  return std::chrono::duration<double>(duration).count();
}

// The application object and the number module following its separator.
class WindowBench {
 public:
  WindowBench(int& argc, char** argv) : application_(Prepared(argc), argv) {
    window::FollowLocaleSeparator();
    previous_handler_ = qInstallMessageHandler(&QuietPlatformNotes);
  }

 private:
  // The offscreen platform says of every window shown that it cannot hand on
  // size hints or raise it; hundreds of those lines would bury the figures.
  static void QuietPlatformNotes(QtMsgType type, const QMessageLogContext& context,
                                 const QString& message) {
    if (message.startsWith(QLatin1String("This plugin does not support"))) return;
    if (previous_handler_) previous_handler_(type, context, message);
  }
  static inline QtMessageHandler previous_handler_ = nullptr;

  // The environment is read when the application object is made.
  static int& Prepared(int& argc) {
    if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("LC_ALL", "C.UTF-8", 1);
    return argc;
  }

  platform::Application application_;
};

// Runs the events already posted (and those they post in turn).
inline void Settle() {
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
}

// Shows the window, activates it and lets it settle; says so on stderr and
// returns false when it never became active.
inline bool ShowActive(QWidget& window, const char* program) {
  window.show();
  window.activateWindow();
  if (!QTest::qWaitForWindowActive(&window)) {
    std::fprintf(stderr, "%s: the window was never activated\n", program);
    return false;
  }
  Settle();
  return true;
}

// Counts the paint events of the widgets it is installed on.
class PaintCounter : public QObject {
 public:
  int count = 0;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::Paint) ++count;
    return false;
  }
};

// Processes events until done() holds or the limit has passed; returns done().
inline bool ProcessUntil(const std::function<bool()>& done,
                         std::chrono::milliseconds limit = std::chrono::seconds(2)) {
  const auto deadline = Clock::now() + limit;
  while (!done() && Clock::now() < deadline) QCoreApplication::processEvents();
  return done();
}

}  // namespace bench
