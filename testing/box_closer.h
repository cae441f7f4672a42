// Answers the real error box: every fault is still shown in a QMessageBox, which
// is closed with its OK button as soon as it is open. The messages are kept.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QStringList>
#include <QTimer>
#include <QtTest>

#include "platform/fault.h"

namespace testing_support {

class BoxCloser {
 public:
  BoxCloser()
      : previous_(platform::SetFaultReporter([this](const QString& title, const QString& message) {
          messages << message;
          titles << title;
          CloseWhenOpen();
          platform::ShowErrorBox(title, message);
        })) {}
  ~BoxCloser() { platform::SetFaultReporter(previous_); }

  QStringList messages;
  QStringList titles;
  int boxes_closed = 0;

 private:
  void CloseWhenOpen() {
    QTimer::singleShot(0, [this] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) {
        CloseWhenOpen();
        return;
      }
      ++boxes_closed;
      QTest::mouseClick(box->button(QMessageBox::Ok), Qt::LeftButton);
    });
  }

  platform::FaultReporter previous_;
};

}  // namespace testing_support
