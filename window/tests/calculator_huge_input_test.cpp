// Huge pasted inputs and faults while an arrow is held: the right result or the
// right box, and nothing the user typed is lost.
#include <QClipboard>
#include <QMessageBox>
#include <QScreen>
#include <QtTest>

#include "brin_form.h"
#include "platform/application.h"
#include "platform/message_view.h"
#include "testing/box_closer.h"
#include "testing/form_driver.h"
#include "testing/modal_box.h"
#include "window/startup.h"

using testing_support::ResultRows;
using testing_support::ShowAndActivate;

namespace {

// QString counts UTF-16 units, so 16 * kMiB makes 16,777,216 characters, which take 32 MiB of
// memory.
constexpr int kMiB = 1 << 20;

// Goes through the clipboard and Ctrl+V, so the text takes the edit's own paste route instead of
// setText. Selecting all first makes the paste replace the old content. The clipboard keeps the
// text afterwards.
void Paste(QLineEdit* edit, const QString& text) {
  QGuiApplication::clipboard()->setText(text);
  edit->setFocus(Qt::MouseFocusReason);
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

}  // namespace

class CalculatorHugeInputTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the first test, so the separator is set before any form is
  // built.
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void sixteenMebibytesOfDigitsGiveTheReaderBox() {
    testing_support::BoxCloser boxes;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    const QString digits(16 * kMiB, QLatin1Char('7'));
    Paste(form.LabeledEdit1, digits);
    // A QLineEdit holds 32767 characters by default and cuts off the rest, so the length is
    // checked before the click relies on it.
    QCOMPARE(form.LabeledEdit1->text().size(), digits.size());
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(boxes.messages.size(), 1);
    QCOMPARE(boxes.boxes_closed, 1);
    const QString expected = "'00" + digits + ".00' is not a valid floating point value.";
    // A plain == inside QVERIFY keeps a failure from formatting two strings of 16 million
    // characters, as QCOMPARE would.
    QVERIFY(boxes.messages.front() == expected);  // the whole canonical text
    QVERIFY(form.LabeledEdit1->text() == digits);  // nothing lost
    // The fault must leave the model and the shown result at their earlier values.
    QCOMPARE(form.model().PowerNominal, 1000.0);
    QCOMPARE(form.LabeledEdit3->text(), QStringLiteral("500"));
  }

  void sixteenMebibytesAroundANumberGiveItsResult() {
    testing_support::BoxCloser boxes;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QString text = "12,5";
    text += QString(16 * kMiB, QLatin1Char(' '));
    text += "°C";
    Paste(form.LabeledEdit2, text);
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(boxes.messages.isEmpty());
    QCOMPARE(form.model().TempDrop, 12.5);
    QCOMPARE(ResultRows(form.StringGrid1).mid(0, 2), QStringList({"10", "419"}));
    QVERIFY(form.LabeledEdit2->text() == text);
  }

  // A number too large for any conversion: the box shows the whole message, fits
  // on the screen and can be answered.
  void extendedRangeFaultBoxIsUsable() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    // A 9 with 4932 zeros is 9e4932, above the largest 80-bit extended value, about 1.19e4932.
    const QString digits = "9" + QString(4932, QLatin1Char('0'));
    Paste(form.LabeledEdit2, digits);
    bool fits = false, ok_visible = false;
    QString shown;
    // Set up before the click, because the click does not return while the modal box is open. The
    // lambda records its findings in the locals, which are checked afterwards.
    testing_support::ModalBoxWaiter box([&](QMessageBox& open) {
      const QRect screen = open.screen()->availableGeometry();
      // A box placed partly off the available area still passes if its size would fit there.
      fits = screen.contains(open.frameGeometry()) ||
             (open.frameGeometry().width() <= screen.width() &&
              open.frameGeometry().height() <= screen.height());
      QAbstractButton* ok = open.button(QMessageBox::Ok);
      QVERIFY(ok);
      ok_visible = ok->isVisible() && open.rect().contains(ok->geometry());
      if (auto* view = open.findChild<platform::MessageView*>("FaultText")) {
        shown = view->text();
      }
      QTest::keyClick(ok, Qt::Key_Return);
    });
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QVERIFY(box.Handled());
    QVERIFY(fits);
    QVERIFY(ok_visible);
    QCOMPARE(shown, "'00" + digits + ".00' is not a valid floating point value.");
    QCOMPARE(form.LabeledEdit2->text(), digits);
  }

  // Holding the up arrow while every recalculation faults: one box, no repetition.
  void faultWhileHoldingTheArrowShowsOneBox() {
    testing_support::BoxCloser boxes;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    testing_support::TypeInto(form.LabeledEdit2, "0");
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(boxes.messages.size(), 1);
    QWidget* buttons = form.SpinEdit3->buttons();
    const QPoint up(buttons->width() / 2, 2);
    QTest::mousePress(buttons, Qt::LeftButton, {}, up);
    // Long enough for the first repeat and five more, so continued repetition would add boxes.
    QTest::qWait(platform::SpinEdit::kFirstRepeatMs + 5 * platform::SpinEdit::kRepeatMs);
    // Checked with the mouse button still down, so the fault ended the repetition, not the
    // release.
    QVERIFY(!form.SpinEdit3->isRepeating());
    QTest::mouseRelease(buttons, Qt::LeftButton, {}, up);
    // One message comes from the Button1 click, the other from the arrow press.
    QCOMPARE(boxes.messages, QStringList({"Floating point division by zero.",
                                          "Floating point division by zero."}));
    QCOMPARE(form.Label3->text(), QStringLiteral("80 % Группа № 2"));
    QCOMPARE(form.SpinEdit3->text(), QStringLiteral("2"));
  }
};

QTEST_MAIN(CalculatorHugeInputTest)
#include "calculator_huge_input_test.moc"
