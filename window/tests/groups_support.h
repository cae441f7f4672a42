// Shared by the "Все группы" and report tests: the real window of either program,
// what a fresh model publishes for given inputs, and acting on a modal dialog
// that is not a message box (the save dialog; for boxes see testing/modal_box.h).
#pragma once

#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <QtTest>
#include <functional>
#include <memory>

#include "numeric/read_number.h"
#include "platform/fault.h"
#include "program_windows.h"
#include "window/calculator_form.h"

namespace groups_testing {

inline std::unique_ptr<window::CalculatorForm> MakeForm(const QString& program) {
  return window_testing::ProgramNamed(program).make();
}

inline cooling::CircuitConstants ConstantsOf(const QString& program) {
  return window_testing::ProgramNamed(program).constants;
}

// What a fresh model shows for one group: the published texts, then the error
// box's text of a fault, if any.
inline QStringList ModelTexts(const QString& program, const QString& power, const QString& drop,
                              int group) {
  struct Sink : cooling::ResultSink {
    QStringList texts;
    void ShowGroupLabel(std::string_view) override {}
    void ShowActualPower(std::string_view t) override { texts << QString::fromUtf8(t); }
    void ShowResult(int, std::string_view t) override { texts << QString::fromUtf8(t); }
  } sink;
  cooling::CoolingModel model{};
  model.ResetToDefaults(ConstantsOf(program));
  model.PowerNominal = numeric::ReadNumber(power.toStdString());
  model.TempDrop = numeric::ReadNumber(drop.toStdString());
  try {
    model.Recalculate(group, sink);
  } catch (const std::exception& fault) {
    sink.texts << platform::FaultMessage(QString::fromUtf8(fault.what()));
  }
  while (sink.texts.size() < 6) sink.texts << QString();
  return sink.texts;
}

// Until window is the application's active window (a window beside another
// counts as active at once for Qt, before the platform has activated it).
inline bool WaitActive(QWidget* window) {
  return QTest::qWaitFor([window] { return QApplication::activeWindow() == window; });
}

// Runs action on the next modal widget of type T once it is open. Should none
// open within ten seconds, whatever modal dialog is open is rejected, so a test
// fails instead of hanging.
template <typename T>
void WhenModal(std::function<void(T*)> action, int tries_left = 500) {
  QTimer::singleShot(20, [action, tries_left] {
    QWidget* modal = QApplication::activeModalWidget();
    if (auto* widget = qobject_cast<T*>(modal)) {
      action(widget);
    } else if (tries_left > 0) {
      WhenModal<T>(action, tries_left - 1);
    } else if (auto* dialog = qobject_cast<QDialog*>(modal)) {
      qWarning("WhenModal: the expected dialog never opened; rejecting %s",
               dialog->metaObject()->className());
      dialog->reject();
    }
  });
}

}  // namespace groups_testing
