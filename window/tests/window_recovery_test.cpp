// The window after a fault and at start-up, whatever the window system does with
// the focus: the real error box belongs to the window that raised the fault and
// gives it back its activation and focus; a window that is never activated still
// shows its defaults from its first paint on; captions of the grid never become
// current. Every test runs for both programs' windows.
#include <QMessageBox>
#include <QWindow>
#include <QtTest>
#include <memory>

#include "platform/application.h"
#include "program_windows.h"
#include "testing/form_driver.h"
#include "testing/modal_box.h"
#include "window/startup.h"

using testing_support::FaultRecorder;
using testing_support::ModalBoxWaiter;
using testing_support::ResultRows;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

namespace {

using cooling::testdata::ExpectedGroup;
using Circuit = window_testing::ProgramWindow;

const Circuit& FetchCircuit() { return window_testing::FetchProgram(); }

// Keys as a user presses them: to whatever has the focus, which must exist.
void Press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY2(focus, "no widget has the focus");
  QTest::keyClick(focus, key, modifiers);
}
void Type(const QString& text) {
  QWidget* focus = QApplication::focusWidget();
  QVERIFY2(focus, "no widget has the focus");
  QTest::keyClicks(focus, text);
}

// Clicks "Расчет" with a drop of 0 typed, so the real box opens; checks that it
// belongs to the window, centred on it, and closes it with OK.
void FaultThroughTheRealBox(window::CalculatorForm& form) {
  TypeInto(form.LabeledEdit2, "0");
  QWidget* box_parent = nullptr;
  QWindow* transient = nullptr;
  QPoint box_centre, form_centre;
  ModalBoxWaiter box([&](QMessageBox& open) {
    box_parent = open.parentWidget();
    transient = open.windowHandle() ? open.windowHandle()->transientParent() : nullptr;
    box_centre = open.frameGeometry().center();
    form_centre = form.frameGeometry().center();
    testing_support::Answer(open);
  });
  QTest::mouseClick(form.Button1, Qt::LeftButton);
  QVERIFY(box.Handled());
  QCOMPARE(box_parent, &form);
  QCOMPARE(transient, form.windowHandle());
  QVERIFY2((box_centre - form_centre).manhattanLength() <= 2,
           qPrintable(QString("box centred at %1,%2, window at %3,%4")
                          .arg(box_centre.x()).arg(box_centre.y())
                          .arg(form_centre.x()).arg(form_centre.y())));
}

// Withholds every activation from a window, as a compositor that gives a new
// window no focus does.
class ActivationWithheld : public QObject {
 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    return event->type() == QEvent::WindowActivate || event->type() == QEvent::ActivationChange;
  }
};

}  // namespace

class WindowRecoveryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void afterTheBoxTabAndTypingReplace_data() { AddCircuitRows(); }
  void afterTheBoxTabAndTypingReplace() {
    const Circuit& circuit = FetchCircuit();
    auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    FaultThroughTheRealBox(*form);
    QTRY_VERIFY(form->isActiveWindow());
    QCOMPARE(QApplication::focusWidget(), form->Button1);  // where it was
    Press(Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), form->LabeledEdit1);
    Type("7");
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("7"));
    QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("0"));  // no second activation
  }

  // After the box, a group typed out of range is rewritten to 6 on leaving.
  void afterTheBoxLeavingTheSpinRewrites_data() { AddCircuitRows(); }
  void afterTheBoxLeavingTheSpinRewrites() {
    const Circuit& circuit = FetchCircuit();
    auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    FaultThroughTheRealBox(*form);
    QTRY_VERIFY(form->isActiveWindow());
    FaultRecorder faults;
    Press(Qt::Key_Tab);  // LabeledEdit1
    Press(Qt::Key_Tab);  // LabeledEdit2, its text selected
    Type("10");
    Press(Qt::Key_Backtab);
    Press(Qt::Key_Backtab);  // Button1
    Press(Qt::Key_Space);
    for (int i = 0; i < 4; ++i) Press(Qt::Key_Tab);  // on to SpinEdit3
    QCOMPARE(QApplication::focusWidget(), form->SpinEdit3->lineEdit());
    form->SpinEdit3->lineEdit()->selectAll();
    Type("12");
    Press(Qt::Key_Tab);
    QCOMPARE(form->SpinEdit3->text(), QStringLiteral("6"));
    QCOMPARE(form->Label3->text(), QString::fromUtf8(circuit.groups[5].caption));
    QCOMPARE(QApplication::focusWidget(), form->LabeledEdit3);
    QVERIFY(faults.messages.isEmpty());
  }

  // Never activated, the window shows its defaults and results from the start,
  // and an activation that comes later runs nothing again.
  void neverActivatedStillStartsFilled_data() { AddCircuitRows(); }
  void neverActivatedStillStartsFilled() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    auto form = circuit.make();
    ActivationWithheld withheld;
    form->installEventFilter(&withheld);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    const ExpectedGroup& group1 = circuit.groups[0];
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("1000"));
    QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("10"));
    QCOMPARE(form->Label3->text(), QString::fromUtf8(group1.caption));
    QCOMPARE(form->LabeledEdit3->text(), QString::fromUtf8(group1.actual_power));
    QStringList rows;
    for (const char* row : group1.rows) rows << QString::fromUtf8(row);
    QCOMPARE(ResultRows(form->StringGrid1), rows);
    QCOMPARE(form->StringGrid1->Cell(0, 1), QStringLiteral("Поток воды через двигатель"));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(faults.messages.isEmpty());

    TypeInto(form->LabeledEdit1, "777");
    form->removeEventFilter(&withheld);
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("777"));
  }

  // A click on a row caption or a key towards the captions leaves the current
  // cell among the values.
  void gridCaptionsNeverBecomeCurrent_data() { AddCircuitRows(); }
  void gridCaptionsNeverBecomeCurrent() {
    const Circuit& circuit = FetchCircuit();
    auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    platform::StringGrid* grid = form->StringGrid1;
    const QPoint caption = grid->visualRect(grid->model()->index(2, 0)).center();
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, caption);
    QCOMPARE(QApplication::focusWidget(), grid);
    for (Qt::Key key : {Qt::Key_Left, Qt::Key_Home, Qt::Key_Up}) {
      QTest::keyClick(grid, key);
      QCOMPARE(grid->currentRow(), 1);
      QCOMPARE(grid->currentColumn(), 1);
    }
  }

 private:
  static void AddCircuitRows() { window_testing::AddProgramRows(); }
};

QTEST_MAIN(WindowRecoveryTest)
#include "window_recovery_test.moc"
