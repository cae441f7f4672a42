// SpinEdit: reading, stepping, clamping, refused keys, leaving, auto-repeat.
#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QtTest>
#include <limits>
#include <stdexcept>

#include "platform/application.h"
#include "platform/fault.h"
#include "platform/spin_edit.h"

namespace {

// A spin edit 1..6 beside another control in a shown, active window.
struct Fixture {
  // Declared first because the initialisers of both controls take its address. As their parent it
  // also deletes them.
  QWidget window;
  platform::SpinEdit* spin = new platform::SpinEdit(&window);
  QLineEdit* other = new QLineEdit(&window);

  Fixture() {
    spin->setMinValue(1);
    spin->setMaxValue(6);
    spin->setValue(1);
    spin->setGeometry(10, 10, 17, 22);
    other->setGeometry(10, 50, 100, 22);
    window.resize(200, 100);
    window.show();
    // Focus takes effect only in an active window, so the tests that type or leave the field
    // depend on this activation and the wait after it.
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }
  // Goes straight to the inner line edit without key events, so text that is out of range or not a
  // number can be put in place.
  void SetText(const QString& text) { spin->lineEdit()->setText(text); }
  // Up is clicked 2 pixels below the top edge and down in the third pixel row from the bottom,
  // both at mid width, so the points stay within their own arrow whatever the exact height.
  void ClickArrow(bool up) {
    QWidget* buttons = spin->buttons();
    const QPoint point(buttons->width() / 2, up ? 2 : buttons->height() - 3);
    QTest::mouseClick(buttons, Qt::LeftButton, {}, point);
  }
};

}  // namespace

// Drives the control through text, keys, arrow clicks, focus changes and the accessibility
// interfaces. Reading the value does not clamp it, while stepping and leaving bring it back within
// the bounds. Counting the changed signal tells a rewrite from a step that did nothing.
class SpinEditTest : public QObject {
  Q_OBJECT

 private slots:
  // A number that fits an int is read as it stands, even outside 1 to 6, as with 7 and 0. Other
  // text reads as 1, the minimum the test sets: a blank, a separator, a lone sign or too many
  // digits makes the whole text invalid rather than cutting it short.
  void valueReadsSignAndDigitsOnly_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("value");
    QTest::newRow("digit") << "4" << 4;
    QTest::newRow("typed beyond the bound") << "7" << 7;
    QTest::newRow("zero") << "0" << 0;
    QTest::newRow("plus sign") << "+3" << 3;
    QTest::newRow("minus sign") << "-2" << -2;
    QTest::newRow("leading zeros") << "004" << 4;
    QTest::newRow("empty") << "" << 1;
    QTest::newRow("lone minus") << "-" << 1;
    QTest::newRow("lone plus") << "+" << 1;
    QTest::newRow("separator") << "1.5" << 1;
    QTest::newRow("comma") << "1,5" << 1;
    QTest::newRow("blank") << " 3" << 1;
    QTest::newRow("beyond int") << "99999999999" << 1;
    QTest::newRow("int max") << "2147483647" << 2147483647;
    // Written as a subtraction because 2147483648 does not fit an int, and the minus sign would be
    // applied only after the literal is read.
    QTest::newRow("int min") << "-2147483648" << -2147483647 - 1;
  }
  void valueReadsSignAndDigitsOnly() {
    QFETCH(QString, text);
    QFETCH(int, value);
    platform::SpinEdit spin;
    spin.setMinValue(1);
    spin.setMaxValue(6);
    spin.lineEdit()->setText(text);
    QCOMPARE(spin.value(), value);
  }

  void arrowsStepAndStopAtTheBounds() {
    Fixture f;
    QSignalSpy changes(f.spin, &platform::SpinEdit::changed);
    for (int expected = 2; expected <= 6; ++expected) {
      f.ClickArrow(true);
      QCOMPARE(f.spin->text(), QString::number(expected));
    }
    // The five clicks go from 1 through 2, 3, 4 and 5 to 6, with one change each.
    QCOMPARE(changes.count(), 5);
    f.ClickArrow(true);  // at the bound: no rewrite, no change
    QCOMPARE(f.spin->text(), QStringLiteral("6"));
    QCOMPARE(changes.count(), 5);
    f.ClickArrow(false);
    QCOMPARE(f.spin->text(), QStringLiteral("5"));
    QCOMPARE(changes.count(), 6);
  }

  void keysStepAndClamp() {
    Fixture f;
    QSignalSpy changes(f.spin, &platform::SpinEdit::changed);
    f.spin->setFocus();
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Down);  // at 1 already
    QCOMPARE(changes.count(), 0);
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Up);
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Up);
    QCOMPARE(f.spin->text(), QStringLiteral("3"));
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Down);
    QCOMPARE(f.spin->text(), QStringLiteral("2"));
    // Two steps up and one down; the Down pressed at the lower bound adds nothing.
    QCOMPARE(changes.count(), 3);
    // From a typed number beyond the bound a step lands on the bound.
    f.SetText("12");
    // 12 - 1 = 11 is still above the maximum, so the result is clamped to 6.
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Down);
    QCOMPARE(f.spin->text(), QStringLiteral("6"));
    f.SetText("");
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Up);  // "" reads as 1
    QCOMPARE(f.spin->text(), QStringLiteral("2"));
  }

  void typedCharactersAreFiltered() {
    Fixture f;
    f.spin->setFocus();
    f.spin->lineEdit()->selectAll();
    // The letters and the blank are refused; signs, the digit and the point pass. The filter
    // judges single characters, so a text like "-+5." that is no number can still be typed.
    QTest::keyClicks(f.spin->lineEdit(), "a-+5.x ");
    QCOMPARE(f.spin->text(), QStringLiteral("-+5."));
    // Return must add nothing to the text, while Backspace must get through the filter and remove
    // the point.
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Return);
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Backspace);
    QCOMPARE(f.spin->text(), QStringLiteral("-+5"));
  }

  void typingFiresChangeWithTheTypedNumber() {
    Fixture f;
    QList<int> seen;
    QObject::connect(f.spin, &platform::SpinEdit::changed, [&] { seen << f.spin->value(); });
    f.spin->setFocus();
    f.spin->lineEdit()->selectAll();
    // The first key replaces the selected "1" with the same digit and still counts as a change.
    // The second gives 12, which is reported unclamped because the field has not been left.
    QTest::keyClicks(f.spin->lineEdit(), "12");
    QCOMPARE(seen, QList<int>({1, 12}));
  }

  // extra_changes counts the signals caused by leaving: one if the text is rewritten, none if it
  // is within the bounds or is not a number.
  void leavingRewritesToTheNearestBound_data() {
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after");
    QTest::addColumn<int>("extra_changes");
    QTest::newRow("above") << "7" << "6" << 1;
    QTest::newRow("far above") << "12" << "6" << 1;
    QTest::newRow("below") << "0" << "1" << 1;
    QTest::newRow("negative") << "-4" << "1" << 1;
    QTest::newRow("inside") << "3" << "3" << 0;
    QTest::newRow("not a number stays") << "-" << "-" << 0;
  }
  void leavingRewritesToTheNearestBound() {
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(int, extra_changes);
    Fixture f;
    f.spin->setFocus();
    f.SetText(typed);
    // Attached after the text is set, so that only changes made by leaving are counted.
    QSignalSpy changes(f.spin, &platform::SpinEdit::changed);
    f.other->setFocus(Qt::TabFocusReason);
    QCOMPARE(f.spin->text(), after);
    QCOMPARE(changes.count(), extra_changes);
  }

  void windowChangeIsNotLeaving() {
    Fixture f;
    f.spin->setFocus();
    f.SetText("9");
    // Activating a second window also takes the focus from the field, but 9 must stay and not
    // become 6: only a move to another control in the same window counts as leaving.
    QWidget elsewhere;
    elsewhere.show();
    elsewhere.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
    QCOMPARE(f.spin->text(), QStringLiteral("9"));
  }

  void holdingAnArrowRepeats() {
    Fixture f;
    // With the maximum left at 6 the repetition could run into the bound, and a stop there would
    // look like a stop on release.
    f.spin->setMaxValue(1000);
    QWidget* buttons = f.spin->buttons();
    QTest::mousePress(buttons, Qt::LeftButton, {}, QPoint(buttons->width() / 2, 2));
    QCOMPARE(f.spin->text(), QStringLiteral("2"));  // the press steps at once
    QVERIFY(f.spin->isRepeating());
    QTRY_VERIFY_WITH_TIMEOUT(f.spin->value() >= 5, 10000);
    QTest::mouseRelease(buttons, Qt::LeftButton, {}, QPoint(buttons->width() / 2, 2));
    QVERIFY(!f.spin->isRepeating());
    const QString stopped = f.spin->text();
    // Gives a repetition that outlived the release time to show itself as a changed text.
    QTest::qWait(250);
    QCOMPARE(f.spin->text(), stopped);
  }

  // A repetition whose handler faults stops the repetition; the fault is shown once.
  void faultStopsTheRepetition() {
    Fixture f;
    int reports = 0;
    const auto previous =
        platform::SetFaultReporter([&](const QString&, const QString&) { ++reports; });
    QObject::connect(f.spin, &platform::SpinEdit::changed, [&] {
      platform::Guard([&] {
        if (f.spin->value() >= 3) throw std::runtime_error("Floating point division by zero");
      });
    });
    QWidget* buttons = f.spin->buttons();
    QTest::mousePress(buttons, Qt::LeftButton, {}, QPoint(buttons->width() / 2, 2));
    QTRY_VERIFY_WITH_TIMEOUT(!f.spin->isRepeating(), 10000);
    // The button is still held here. The press stepped to 2 without a fault and the first
    // repetition reached 3 and threw, so any further step would raise the text or the report
    // count.
    QTest::qWait(300);
    QTest::mouseRelease(buttons, Qt::LeftButton, {}, QPoint(buttons->width() / 2, 2));
    // Restored before the comparisons, because a failed QCOMPARE returns at once and would leave a
    // reporter installed that refers to the local counter.
    platform::SetFaultReporter(previous);
    QCOMPARE(reports, 1);
    QCOMPARE(f.spin->text(), QStringLiteral("3"));
  }

  // Equal bounds mean no bounds: values, steps and leaving are not clamped.
  void equalBoundsAreNoBounds() {
    Fixture f;
    f.spin->setMinValue(5);
    f.spin->setMaxValue(5);
    f.spin->setValue(1000);
    QCOMPARE(f.spin->text(), QStringLiteral("1000"));
    f.ClickArrow(true);
    QCOMPARE(f.spin->text(), QStringLiteral("1001"));
    f.spin->setValue(-7);
    f.ClickArrow(false);
    QCOMPARE(f.spin->text(), QStringLiteral("-8"));
    // The inner field needs the focus first, so that Tab really leaves it. If 5 and 5 were taken
    // as a range, -8 would now become 5.
    f.spin->lineEdit()->setFocus(Qt::TabFocusReason);
    QTest::keyClick(f.spin->lineEdit(), Qt::Key_Tab);
    QCOMPARE(f.spin->text(), QStringLiteral("-8"));
    f.spin->setValue(std::numeric_limits<int>::max());
    f.ClickArrow(true);  // the int range is the only end
    QCOMPARE(f.spin->value(), std::numeric_limits<int>::max());
  }

  // A screen reader sees a spin button with its value and bounds, steps it with
  // its actions (clamped like the arrows), sets it through the value interface,
  // and finds the label whose buddy it is; the text field is its one child.
  void screenReaderSeesASpinButton() {
    Fixture f;
    auto* label = new QLabel(QStringLiteral("Группа № 1"), &f.window);
    label->setBuddy(f.spin);
    QSignalSpy changes(f.spin, &platform::SpinEdit::changed);
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(f.spin);
    QVERIFY(spin);
    QCOMPARE(spin->role(), QAccessible::SpinBox);
    QAccessibleValueInterface* value = spin->valueInterface();
    QVERIFY(value);
    QCOMPARE(value->currentValue().toInt(), 1);
    QCOMPARE(value->minimumValue().toInt(), 1);
    QCOMPARE(value->maximumValue().toInt(), 6);
    QCOMPARE(value->minimumStepSize().toInt(), 1);
    // The interface obtained above must follow later edits, not keep the value it first reported.
    f.SetText("3");
    QCOMPARE(value->currentValue().toInt(), 3);
    QCOMPARE(spin->text(QAccessible::Value), QStringLiteral("3"));

    QAccessibleActionInterface* actions = spin->actionInterface();
    QVERIFY(actions);
    QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::increaseAction()));
    f.SetText("6");
    // Drops the changes recorded for the texts set above, so that the counts below belong to the
    // accessible calls.
    changes.clear();
    actions->doAction(QAccessibleActionInterface::increaseAction());
    QCOMPARE(f.spin->text(), QStringLiteral("6"));
    QCOMPARE(changes.count(), 0);  // at the bound, as the arrow
    actions->doAction(QAccessibleActionInterface::decreaseAction());
    QCOMPARE(f.spin->text(), QStringLiteral("5"));
    value->setCurrentValue(9);
    QCOMPARE(f.spin->text(), QStringLiteral("6"));  // clamped
    // One change for the step from 6 to 5 and one for the clamped 9, which takes 5 back to 6.
    QCOMPARE(changes.count(), 2);

    const auto labels = spin->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    // Each relation is a pair of an interface and its relation flags, so the second "first" picks
    // the interface.
    QCOMPARE(labels.first().first->object(), label);
    QCOMPARE(spin->childCount(), 1);
    QCOMPARE(spin->child(0)->object(), f.spin->lineEdit());
    QCOMPARE(spin->indexOfChild(spin->child(0)), 0);
    // The link must hold in both directions, so that a reader on the text field can get back to
    // the spin button.
    QCOMPARE(spin->child(0)->parent(), spin);
  }
};

QTEST_MAIN(SpinEditTest)
#include "spin_edit_test.moc"
