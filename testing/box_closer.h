// Answers the real error box: every fault is still shown in a QMessageBox, which
// is closed with its OK button as soon as it is open. The messages are kept.
#pragma once

#include <QMessageBox>
#include <QStringList>

#include "platform/fault.h"
#include "testing/modal_box.h"

namespace testing_support {

class BoxCloser {
 public:
  BoxCloser()
      : previous_(platform::SetFaultReporter([this](const QString& title, const QString& message) {
          messages << message;
          titles << title;
          box_.Arm([](QMessageBox& box) { Answer(box); });
          platform::ShowErrorBox(title, message);
          if (box_.Handled()) ++boxes_closed;
        })) {}
  ~BoxCloser() { platform::SetFaultReporter(previous_); }

  QStringList messages;
  QStringList titles;
  int boxes_closed = 0;

 private:
  ModalBoxWaiter box_;
  platform::FaultReporter previous_;
};

}  // namespace testing_support
