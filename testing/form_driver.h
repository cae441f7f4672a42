// Test helpers for driving a calculator window like a user: show and activate it,
// click, type, read cells back, and record reported faults instead of showing the box.
#pragma once

#include <QApplication>
#include <QLineEdit>
#include <QStringList>
#include <QtTest>

#include "platform/fault.h"
#include "platform/spin_edit.h"
#include "platform/string_grid.h"

namespace testing_support {

// Records every reported fault while alive.
class FaultRecorder {
 public:
  FaultRecorder()
      : previous_(platform::SetFaultReporter([this](const QString& title, const QString& message) {
          titles << title;
          messages << message;
        })) {}
  ~FaultRecorder() { platform::SetFaultReporter(previous_); }
  QStringList titles;
  QStringList messages;

 private:
  platform::FaultReporter previous_;
};

inline bool ShowAndActivate(QWidget& window) {
  window.show();
  window.activateWindow();
  return QTest::qWaitForWindowActive(&window);
}

inline void ClickArrow(platform::SpinEdit* spin, bool up) {
  QWidget* buttons = spin->buttons();
  const QPoint point(buttons->width() / 2, up ? 2 : buttons->height() - 3);
  QTest::mouseClick(buttons, Qt::LeftButton, {}, point);
}

// Replaces an edit's text by typing, as a user does.
inline void TypeInto(QLineEdit* edit, const QString& text) {
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  if (text.isEmpty()) {
    QTest::keyClick(edit, Qt::Key_Delete);
  } else {
    QTest::keyClicks(edit, text);
  }
}

// The value column, rows 1 to 5.
inline QStringList ResultRows(const platform::StringGrid* grid) {
  QStringList rows;
  for (int row = 1; row <= 5; ++row) rows << grid->Cell(1, row);
  return rows;
}

}  // namespace testing_support
