// A seeded monkey on the real window: thousands of random user actions, with the
// error box answered as it opens. After every action:
//   * no exception escaped a handler (the process is still here);
//   * every reported fault is one of the calculator's own messages (a group
//     outside 1..6 reaching the model would report a different one);
//   * nothing but the user's own typing changed the two input edits;
//   * the shown group, actual power and results equal a fresh model's for the
//     window model's inputs and the selected group, unless a fault or an edit of
//     an output since then leaves them legitimately different.
// MONKEY_SEED replays a run; MONKEY_EVENTS sets its length (default 10000).
#include <QClipboard>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QtTest>
#include <random>

#include "brin_form.h"
#include "cooling/circuits/water_circuit.h"
#include "numeric/fault.h"
#include "platform/application.h"
#include "testing/box_closer.h"
#include "testing/form_driver.h"
#include "window/startup.h"

using testing_support::ResultRows;

namespace {

// Plays random user actions on the real calculator window and, after each one, checks it against a
// model built from scratch. Monkey::Act performs one weighted action and notes any change to an
// input edit that its own typing did not cause. The test loop then drains those notes, checks the
// newly reported messages and the selected group, and compares the window's texts with what
// FreshModel publishes into a RecordingSink. A fault or a hand edit of an output sets the loop's
// stale flag, which suspends the comparison until the texts match again.
class RecordingSink : public cooling::ResultSink {
 public:
  void ShowGroupLabel(std::string_view text) override { label = QString::fromUtf8(text); }
  void ShowActualPower(std::string_view text) override { power = QString::fromUtf8(text); }
  // The row number is dropped: rows keeps the order of the calls, which is the order the grid is
  // compared in.
  void ShowResult(int, std::string_view text) override { rows << QString::fromUtf8(text); }
  QString label, power;
  QStringList rows;
};

// When faults is true, shown still holds whatever was published before the fault, and the failure
// text prints it.
struct Expected {
  bool faults = false;
  RecordingSink shown;
};

// Copies the two inputs from the window's model and not from its edits, so text typed but not yet
// calculated has no influence. Everything else starts from the defaults, so state left over in the
// window's model shows up as a difference.
Expected FreshModel(const cooling::CoolingModel& window_model, int group) {
  cooling::CoolingModel fresh;
  fresh.ResetToDefaults(cooling::kWaterCircuit);
  fresh.PowerNominal = window_model.PowerNominal;
  fresh.TempDrop = window_model.TempDrop;
  Expected expected;
  try {
    fresh.Recalculate(group, expected.shown);
  } catch (const numeric::FloatFault&) {
    expected.faults = true;
  }
  return expected;
}

// The pattern wants digits, at most one other character, then digits: '12' and '1-5' match, while
// '5' and '-5' do not. Other texts must equal one of the three arithmetic messages exactly.
bool IsCalculatorMessage(const QString& message) {
  static const QRegularExpression reader("^'\\d+[^\\d]?\\d+' is not a valid floating point value\\.$",
                                         QRegularExpression::DotMatchesEverythingOption);
  return message == "Floating point division by zero." ||
         message == "Invalid floating point operation." || message == "Floating point overflow." ||
         reader.match(message).hasMatch();
}

class Monkey {
 public:
  // Watches both input edits for as long as they exist. The lambda captures this without a context
  // object, so the edits must not change after the monkey is destroyed.
  Monkey(TBrinForm& form, quint64 seed) : form_(form), random_(seed) {
    for (QLineEdit* edit : {form_.LabeledEdit1, form_.LabeledEdit2}) {
      QObject::connect(edit, &QLineEdit::textChanged, [this, edit](const QString& text) {
        // The slot runs inside the change itself, so typing_into_ still tells who is typing.
        // Typing in one edit that alters the other is recorded too.
        if (typing_into_ != edit) {
          violations_ << QString("%1 changed to '%2' by no typing of the user")
                             .arg(edit->objectName(), text.left(40));
        }
      });
    }
  }

  // One random action; returns its description.
  QString Act() {
    // A draw out of 1000, so the gaps between limits are weights: below 200 is 20 %, 200 to 249 is
    // 5 %. Holding an arrow gets just 3 in 1000 because it waits in real time: about 30 holds in
    // 10000 events, at 350 ms on average, add some ten seconds.
    const int pick = Uniform(0, 999);
    if (pick < 200) return TypeIntoInput(PickInput());
    if (pick < 250) return PasteIntoInput(PickInput());
    if (pick < 400) return Calculate();
    if (pick < 550) return ClickArrow(Uniform(0, 1) == 1);
    if (pick < 553) return HoldArrow(Uniform(0, 1) == 1, Uniform(0, 700));
    if (pick < 650) return SpinKey(Uniform(0, 1) == 1 ? Qt::Key_Up : Qt::Key_Down);
    if (pick < 730) return TypeIntoSpin();
    if (pick < 760) return PasteIntoSpin();
    if (pick < 850) return ChangeFocus();
    if (pick < 920) return EditGridCell();
    if (pick < 950) return EditActualPower();
    return CopyFromGrid();
  }

  // Hands over the notes and empties the list, so a violation is blamed on one action.
  QStringList TakeViolations() { return std::exchange(violations_, {}); }
  bool OutputsEdited() { return std::exchange(outputs_edited_, false); }

 private:
  // Both ends are included. The engine's sequence is fixed by the C++ standard but the
  // distribution's mapping is not, so a seed replays reliably only with the same standard library.
  int Uniform(int low, int high) { return std::uniform_int_distribution<int>(low, high)(random_); }

  QLineEdit* PickInput() { return Uniform(0, 1) ? form_.LabeledEdit1 : form_.LabeledEdit2; }

  // Repeated characters in the alphabet are weights: '0' is 4 of its 29 characters. The length may
  // come out as 0, giving an empty text.
  QString RandomText(int max_length) {
    static const QString alphabet = "0000111223456789..,,-- +e%aЖ\t";
    QString text;
    const int length = Uniform(0, max_length);
    for (int i = 0; i < length; ++i) text += alphabet[Uniform(0, alphabet.size() - 1)];
    // One text in 31 gets a long tail of nines; from 309 digits on, such a number is beyond the
    // range of a double.
    if (Uniform(0, 30) == 0) text += QString(Uniform(300, 5200), QLatin1Char('9'));
    return text;
  }

  // Types ASCII characters with key clicks; others are inserted as an input method would.
  void TypeText(QLineEdit* edit, const QString& text) {
    for (const QChar c : text) {
      // A Tab key press would move the focus instead of typing, so the tab character goes through
      // insert() along with the non-ASCII ones.
      if (c.unicode() < 0x80 && c != QLatin1Char('\t')) {
        QTest::keyClick(edit, c.toLatin1());
      } else {
        edit->insert(QString(c));
      }
    }
  }

  // The focus moves before typing_into_ is set, so an edit that changes merely by gaining focus
  // counts as a violation. Without the selection, the new text joins what is already there.
  QString TypeIntoInput(QLineEdit* edit) {
    const QString text = RandomText(8);
    edit->setFocus(Qt::MouseFocusReason);
    typing_into_ = edit;
    if (Uniform(0, 1)) edit->selectAll();
    if (Uniform(0, 4) == 0) QTest::keyClick(edit, Qt::Key_Backspace);
    TypeText(edit, text);
    typing_into_ = nullptr;
    return QString("type '%1' into %2").arg(text.left(20), edit->objectName());
  }

  // Unlike typing, the whole text arrives in one change, and Ctrl+V brings in characters that
  // single key presses might not.
  QString PasteIntoInput(QLineEdit* edit) {
    const QString text = RandomText(30);
    QGuiApplication::clipboard()->setText(text);
    edit->setFocus(Qt::MouseFocusReason);
    typing_into_ = edit;
    if (Uniform(0, 1)) edit->selectAll();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    typing_into_ = nullptr;
    return QString("paste '%1' into %2").arg(text.left(20), edit->objectName());
  }

  QString Calculate() {
    QTest::mouseClick(form_.Button1, Qt::LeftButton);
    return "click Расчет";
  }

  QString ClickArrow(bool up) {
    testing_support::ClickArrow(form_.SpinEdit3, up);
    return up ? "click up arrow" : "click down arrow";
  }

  // Presses near the top or bottom edge of the button pair, at mid width. qWait keeps the event
  // loop running, so timers can fire while the button is down.
  QString HoldArrow(bool up, int milliseconds) {
    QWidget* buttons = form_.SpinEdit3->buttons();
    const QPoint point(buttons->width() / 2, up ? 2 : buttons->height() - 3);
    QTest::mousePress(buttons, Qt::LeftButton, {}, point);
    QTest::qWait(milliseconds);
    QTest::mouseRelease(buttons, Qt::LeftButton, {}, point);
    return QString("hold %1 arrow %2 ms").arg(up ? "up" : "down").arg(milliseconds);
  }

  QString SpinKey(Qt::Key key) {
    form_.SpinEdit3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(form_.SpinEdit3->lineEdit(), key);
    return key == Qt::Key_Up ? "Up key" : "Down key";
  }

  QString TypeIntoSpin() {
    static const QString alphabet = "0123456789+-.,a ";
    QLineEdit* edit = form_.SpinEdit3->lineEdit();
    form_.SpinEdit3->setFocus(Qt::TabFocusReason);
    if (Uniform(0, 1)) edit->selectAll();
    QString text;
    for (int i = Uniform(1, 3); i > 0; --i) text += alphabet[Uniform(0, alphabet.size() - 1)];
    QTest::keyClicks(edit, text);
    // Nine times in ten the text is left without Enter, so the selected group is also checked with
    // an unfinished entry in the spin.
    if (Uniform(0, 9) == 0) QTest::keyClick(edit, Qt::Key_Return);
    return QString("type '%1' into SpinEdit3").arg(text);
  }

  QString PasteIntoSpin() {
    const QString text = RandomText(4);
    QGuiApplication::clipboard()->setText(text);
    form_.SpinEdit3->setFocus(Qt::TabFocusReason);
    form_.SpinEdit3->lineEdit()->selectAll();
    QTest::keyClick(form_.SpinEdit3->lineEdit(), Qt::Key_V, Qt::ControlModifier);
    return QString("paste '%1' into SpinEdit3").arg(text.left(20));
  }

  QString ChangeFocus() {
    QWidget* focus = QApplication::focusWidget();
    // No widget has the focus while the application is inactive; the key then goes to the window
    // itself.
    if (!focus) focus = &form_;
    const bool back = Uniform(0, 1);
    QTest::keyClick(focus, back ? Qt::Key_Backtab : Qt::Key_Tab);
    return back ? "Shift+Tab" : "Tab";
  }

  QString EditGridCell() {
    const int row = Uniform(1, 6);
    form_.StringGrid1->setFocus(Qt::MouseFocusReason);
    form_.StringGrid1->setCurrentCell(row, 1);
    QTest::keyClick(form_.StringGrid1, Qt::Key_F2);
    // If F2 opened no editor, the focus is still on the grid, the cast gives null and nothing is
    // typed.
    if (auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget())) {
      QTest::keyClicks(editor, "x1");
      QTest::keyClick(editor, Qt::Key_Return);
      // Qt's item delegate queues the commit on Return, so the events must run before the new cell
      // text is in the grid.
      QCoreApplication::processEvents();
    }
    outputs_edited_ = true;
    return QString("edit grid row %1").arg(row);
  }

  QString EditActualPower() {
    form_.LabeledEdit3->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(form_.LabeledEdit3, "5");
    outputs_edited_ = true;
    return "type into LabeledEdit3";
  }

  // Changes the clipboard but no output, so outputs_edited_ stays as it was and the comparison
  // still applies.
  QString CopyFromGrid() {
    form_.StringGrid1->setFocus(Qt::MouseFocusReason);
    QTest::keyClick(form_.StringGrid1, Qt::Key_C, Qt::ControlModifier);
    return "copy from the grid";
  }

  TBrinForm& form_;
  std::mt19937_64 random_;
  // The input edit being typed into, null outside TypeIntoInput and PasteIntoInput.
  QLineEdit* typing_into_ = nullptr;
  // Collected rather than asserted in the slot, where a failing QVERIFY would return from the
  // lambda and not from the test.
  QStringList violations_;
  bool outputs_edited_ = false;
};

}  // namespace

class CalculatorMonkeyTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void randomUseKeepsEveryInvariant() {
    const quint64 seed = qEnvironmentVariableIsSet("MONKEY_SEED")
                             ? qgetenv("MONKEY_SEED").toULongLong()
                             : QRandomGenerator::global()->generate64();
    // Unset, zero, negative and non-numeric values all fall back to 10000.
    const int events = qEnvironmentVariableIntValue("MONKEY_EVENTS") > 0
                           ? qEnvironmentVariableIntValue("MONKEY_EVENTS")
                           : 10000;
    // Printed before the first action, so the seed is known even if the run crashes.
    qInfo("monkey seed %llu, %d events (replay with MONKEY_SEED=%llu)", seed, events, seed);

    testing_support::BoxCloser boxes;
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    Monkey monkey(form, seed);
    bool stale = false;  // the outputs need not match until the next full recalculation
    int faults_seen = 0;
    for (int event = 0; event < events; ++event) {
      const QString action = monkey.Act();
      const QString where = QString("seed %1, event %2: %3").arg(seed).arg(event).arg(action);
      const QStringList violations = monkey.TakeViolations();
      QVERIFY2(violations.isEmpty(), qPrintable(where + ": " + violations.join("; ")));
      // messages grows over the whole run; entries from index faults_seen on belong to this
      // action.
      const bool faulted = boxes.messages.size() > faults_seen;
      for (; faults_seen < boxes.messages.size(); ++faults_seen) {
        QVERIFY2(IsCalculatorMessage(boxes.messages[faults_seen]),
                 qPrintable(where + ": reported '" + boxes.messages[faults_seen].left(80) + "'"));
      }
      QCOMPARE(boxes.boxes_closed, boxes.messages.size());
      const int group = form.SelectedGroup();
      QVERIFY2(group >= 1 && group <= 6, qPrintable(where));
      if (faulted || monkey.OutputsEdited()) {
        stale = true;
        continue;
      }
      // If these inputs fault in a fresh model, matches is false. That passes only while stale is
      // set, so a fault the window never reported fails the test.
      const Expected expected = FreshModel(form.model(), group);
      const bool matches = !expected.faults && form.Label3->text() == expected.shown.label &&
                           form.LabeledEdit3->text() == expected.shown.power &&
                           ResultRows(form.StringGrid1) == expected.shown.rows;
      // The match itself ends the stale period; the loop does not need to know which action
      // recalculated.
      if (matches) {
        stale = false;
      } else if (!stale) {
        QFAIL(qPrintable(where + QString(": shows '%1' '%2' [%3], a fresh model %4 '%5' '%6' [%7]")
                                     .arg(form.Label3->text(), form.LabeledEdit3->text(),
                                          ResultRows(form.StringGrid1).join(' '),
                                          expected.faults ? "faults after" : "shows",
                                          expected.shown.label, expected.shown.power,
                                          expected.shown.rows.join(' '))));
      }
    }
    qInfo("%d faults shown and answered", faults_seen);
    // A very small MONKEY_EVENTS may fail here simply because no fault came up.
    QVERIFY(faults_seen > 0);  // the run did reach the error paths
  }
};

QTEST_MAIN(CalculatorMonkeyTest)
#include "calculator_monkey_test.moc"
