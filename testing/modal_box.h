// Waits for the application's modal message box and hands it to the test.
//
// A box is opened from inside the action under test (a click whose handler faults
// runs the box's own event loop), so the waiter is armed before the action and
// looks for the box from that loop. When it appears the handler gets it; if the
// handler leaves it open (a failed check inside it returns early), the box is
// closed anyway, so the action always comes back. No box within the timeout is
// a test failure that says so, never a hang: a box that opens later still gets
// closed.
//
//   testing_support::ModalBoxWaiter box([&](QMessageBox& open) { title = open.windowTitle();
//                                                               Answer(open); });
//   QTest::mouseClick(form.Button1, Qt::LeftButton);
//   QVERIFY(box.Handled());
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QtTest>
#include <functional>

namespace testing_support {

// Closes an open box with its OK button, as a user does.
inline void Answer(QMessageBox& box) {
  if (QAbstractButton* ok = box.button(QMessageBox::Ok)) {
    QTest::mouseClick(ok, Qt::LeftButton);
  } else {
    box.reject();
  }
}

class ModalBoxWaiter {
 public:
  using Handler = std::function<void(QMessageBox& box)>;
  static constexpr int kDefaultTimeoutMs = 10000;

  ModalBoxWaiter() {
    poll_.setInterval(5);
    QObject::connect(&poll_, &QTimer::timeout, [this] { Poll(); });
  }
  explicit ModalBoxWaiter(Handler handler, int timeout_ms = kDefaultTimeoutMs) : ModalBoxWaiter() {
    Arm(std::move(handler), timeout_ms);
  }
  ModalBoxWaiter(const ModalBoxWaiter&) = delete;
  ModalBoxWaiter& operator=(const ModalBoxWaiter&) = delete;

  // Waits for the next box; a waiter already armed is replaced.
  void Arm(Handler handler, int timeout_ms = kDefaultTimeoutMs) {
    handler_ = std::move(handler);
    deadline_ = QDeadlineTimer(timeout_ms);
    timeout_ms_ = timeout_ms;
    handled_ = false;
    timed_out_ = false;
    poll_.start();
  }

  // The box appeared and was handed over (and is closed now).
  bool Handled() const { return handled_; }
  // How many boxes this waiter has handled over its life.
  int HandledCount() const { return handled_count_; }

 private:
  void Poll() {
    auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
    if (box && box->isVisible() && timed_out_) {
      box->reject();  // too late to be handed over: the failure is reported already
      poll_.stop();
      return;
    }
    if (box && box->isVisible()) {
      poll_.stop();
      QPointer<QMessageBox> open(box);
      handled_ = true;
      ++handled_count_;
      if (handler_) handler_(*box);
      if (open && open->isVisible()) open->reject();  // never left blocking the test
      return;
    }
    if (deadline_.hasExpired() && !timed_out_) {
      timed_out_ = true;  // keeps looking, so a box that comes later still closes
      QTest::qFail(qPrintable(QStringLiteral("no modal message box opened within %1 ms")
                                  .arg(timeout_ms_)),
                   __FILE__, __LINE__);
    }
  }

  QTimer poll_;
  Handler handler_;
  QDeadlineTimer deadline_;
  int timeout_ms_ = kDefaultTimeoutMs;
  bool handled_ = false;
  bool timed_out_ = false;
  int handled_count_ = 0;
};

}  // namespace testing_support
