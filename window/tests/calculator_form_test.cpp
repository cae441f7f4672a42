// The calculator window shared by both circuits, driven like a user drives it.
// Every test runs once per program: brinapp's TBrinForm (water circuit) and
// tarlapp's TQuelForm (second circuit), each against its circuit's own texts.
#include <QAbstractButton>
#include <QAccessible>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QLocale>
#include <QMessageBox>
#include <QSignalSpy>
#include <QtTest>
#include <memory>

#include "cooling/testdata/expected_groups.h"
#include "platform/application.h"
#include "program_windows.h"
#include "testing/form_driver.h"
#include "testing/modal_box.h"
#include "window/startup.h"

using cooling::testdata::ExpectedGroup;
using testing_support::ClickArrow;
using testing_support::FaultRecorder;
using testing_support::ResultRows;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

namespace {

// Each program's window, with group 1 at TempDrop 12.5 and group 2's engine
// time with it.
struct Circuit : window_testing::ProgramWindow {
  // The five result rows of group 1, top to bottom, as the grid shows them.
  QStringList drop_12_5;
  QString drop_12_5_group2_time;
};

const Circuit kCircuits[] = {
    {window_testing::kProgramWindows[0],
     {"10", "419", "0.00583090379008746", "15.2696793002915", "1.7667638483965"}, "261.875"},
    {window_testing::kProgramWindows[1],
     {"2", "1047.5", "0.00583090379008746", "38.1741982507289", "1.7667638483965"}, "654.6875"},
};
// FetchCircuit indexes kCircuits by the program's index, so a program added to the shared table
// without its texts here must stop the build.
static_assert(std::size(kCircuits) == window_testing::kProgramCount);

QStringList Rows(const ExpectedGroup& group) {
  QStringList rows;
  for (const char* row : group.rows) rows << QString::fromUtf8(row);
  return rows;
}

void AddCircuitRows() { window_testing::AddProgramRows(); }

// Fills the leading "program" column itself, so callers stream only the columns after it. A data
// function that uses it directly has to add that int column first.
QTestData& NewRow(int circuit, const char* name) {
  return window_testing::NewProgramRow(circuit, name);
}

// Valid only inside a test that runs on data rows, which is why each test here has a _data
// function naming the programs.
const Circuit& FetchCircuit() { return kCircuits[window_testing::FetchProgramIndex()]; }

// group counts from 1. A failing QCOMPARE returns from this helper only: the failure is recorded,
// but the calling test goes on with its next line.
void ExpectGroupShown(window::CalculatorForm& form, const Circuit& circuit, int group) {
  const ExpectedGroup& expected = circuit.groups[group - 1];
  QCOMPARE(form.Label3->text(), QString::fromUtf8(expected.caption));
  QCOMPARE(form.LabeledEdit3->text(), QString::fromUtf8(expected.actual_power));
  QCOMPARE(ResultRows(form.StringGrid1), Rows(expected));
}

QString AccessibleText(QObject* object, QAccessible::Text kind = QAccessible::Name) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  // The marker text makes a missing interface show up as a failed comparison instead of a null
  // pointer access.
  return iface ? iface->text(kind) : QString("<no interface>");
}

}  // namespace

// Qt Test calls each _data slot first and then its test once per row. Each test makes its own
// window, so nothing typed carries over to the next; the default locale and the clipboard are
// shared by the process. Tests that declare a FaultRecorder read the fault messages from it, and
// it is declared before the window so that it outlives it.
class CalculatorFormTest : public QObject {
  Q_OBJECT

 private slots:
  // QTEST_MAIN creates a plain QApplication, not the platform::Application that RunCalculator
  // uses, so the set-up is done by hand. Without the second call a locale change would not reach
  // the number module.
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void beforeActivationNothingIsFilled_data() { AddCircuitRows(); }
  void beforeActivationNothingIsFilled() {
    // Made but never shown: the defaults and the first calculation come with activation, so the
    // label still has its placeholder and the model its zeros.
    const auto form = FetchCircuit().make();
    QCOMPARE(form->Label3->text(), QStringLiteral("Label3"));
    QVERIFY(form->LabeledEdit1->text().isEmpty());
    QVERIFY(form->LabeledEdit2->text().isEmpty());
    QVERIFY(form->StringGrid1->Cell(0, 1).isEmpty());
    QCOMPARE(form->model().PowerNominal, 0.0);
    QCOMPARE(form->model().HeatShare, 0.0);
  }

  void startUpShowsDefaultsAndGroupOne_data() { AddCircuitRows(); }
  void startUpShowsDefaultsAndGroupOne() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("1000"));
    QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("10"));
    ExpectGroupShown(*form, circuit, 1);
    const QStringList captions = {"Поток воды через двигатель", "Время двигателя",
                                  "Коэффициент kl=", "Коэффициент kn=", "Коэффициент kx="};
    // Captions fill grid rows 1 to 5, the list counts from 0.
    for (int row = 1; row <= 5; ++row) {
      QCOMPARE(form->StringGrid1->Cell(0, row), captions[row - 1]);
    }
    // Rows 0 and 6 frame the five results and stay blank in both columns.
    for (int column = 0; column < 2; ++column) {
      QVERIFY(form->StringGrid1->Cell(column, 0).isEmpty());
      QVERIFY(form->StringGrid1->Cell(column, 6).isEmpty());
    }
    // The keyboard test relies on this starting cell when it copies without moving.
    QCOMPARE(form->StringGrid1->currentRow(), 1);
    QCOMPARE(form->StringGrid1->currentColumn(), 1);
    QCOMPARE(QApplication::focusWidget(), form->BitBtn1);
    QVERIFY(faults.messages.isEmpty());
  }

  void upArrowWalksTheGroupsAndStopsAtSix_data() { AddCircuitRows(); }
  void upArrowWalksTheGroupsAndStopsAtSix() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    // Attached after start-up, so that only the clicks count: from group 1 to 6 is five changes.
    QSignalSpy changes(form->SpinEdit3, &platform::SpinEdit::changed);
    for (int group = 2; group <= 6; ++group) {
      ClickArrow(form->SpinEdit3, true);
      ExpectGroupShown(*form, circuit, group);
    }
    QCOMPARE(changes.count(), 5);
    // A sixth click changes nothing: no change event, no recalculation.
    form->StringGrid1->SetCell(1, 1, "edited");
    ClickArrow(form->SpinEdit3, true);
    QCOMPARE(changes.count(), 5);
    QCOMPARE(form->SpinEdit3->text(), QStringLiteral("6"));
    QCOMPARE(form->StringGrid1->Cell(1, 1), QStringLiteral("edited"));
    QVERIFY(faults.messages.isEmpty());
  }

  void upAndDownKeysStep_data() { AddCircuitRows(); }
  void upAndDownKeysStep() {
    const Circuit& circuit = FetchCircuit();
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    form->SpinEdit3->setFocus();
    // The keys go to the inner line edit, which has the focus when a user types. Two steps up from
    // group 1 give 3, one down gives 2.
    QTest::keyClick(form->SpinEdit3->lineEdit(), Qt::Key_Up);
    QTest::keyClick(form->SpinEdit3->lineEdit(), Qt::Key_Up);
    ExpectGroupShown(*form, circuit, 3);
    QTest::keyClick(form->SpinEdit3->lineEdit(), Qt::Key_Down);
    ExpectGroupShown(*form, circuit, 2);
  }

  void calculateReadsTypedInputsAndKeepsThem_data() { AddCircuitRows(); }
  void calculateReadsTypedInputsAndKeepsThem() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    // A comma is typed while the separator is a point: the reader has to take it as 12.5 and leave
    // the typed text alone.
    TypeInto(form->LabeledEdit2, "12,5");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(ResultRows(form->StringGrid1), circuit.drop_12_5);
    QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("12,5"));
    QCOMPARE(form->model().TempDrop, 12.5);
    QVERIFY(faults.messages.isEmpty());
  }

  // Each fault shows its box; what was published before it stays, the rest keeps
  // its previous texts (group 1 with the defaults).
  void faultsShowTheBoxAndKeepEarlierOutputs_data() {
    QTest::addColumn<int>("program");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("drop");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("actual");
    QTest::addColumn<QStringList>("rows");
    for (int circuit = 0; circuit < int(std::size(kCircuits)); ++circuit) {
      // Start-up has already shown group 1 with the defaults, so these are the texts left in the
      // grid when a calculation stops before its first result.
      const QStringList defaults = Rows(kCircuits[circuit].groups[0]);
      // With power 0 the first result is a valid 0 and is shown before the next one divides by
      // zero, so only that row changes.
      QStringList row1_zero = defaults;
      row1_zero[0] = "0";
      // The actual power is worked out before the drop is used, so it shows 500 although the
      // division fails.
      NewRow(circuit, "drop 0") << "1000" << "0" << "Floating point division by zero." << "500"
                                << defaults;
      // Zero divided by zero is an invalid operation, not a division by zero, and has its own
      // message.
      NewRow(circuit, "both 0") << "0" << "0" << "Invalid floating point operation." << "0"
                                << defaults;
      NewRow(circuit, "power 0") << "0" << "10" << "Floating point division by zero." << "0"
                                 << row1_zero;
      // 309 nines are nearly 1e309, above the largest double of about 1.8e308. The fault comes
      // before the actual power is renewed, so the 500 is left from start-up.
      NewRow(circuit, "power beyond double")
          << QString(309, '9') << "10" << "Floating point overflow." << "500" << defaults;
      // 2e4932 is beyond even the 80-bit extended range, which ends near 1.19e4932. The message
      // quotes the typed text with 00 before it and .00 after it.
      const QString huge = "2" + QString(4932, '0');
      // The power of 2000 would give 1000 for group 1 if the calculation ran; the 500 shows that a
      // failed read stops it.
      NewRow(circuit, "drop beyond extended")
          << "2000" << huge << "'00" + huge + ".00' is not a valid floating point value." << "500"
          << defaults;
    }
  }
  void faultsShowTheBoxAndKeepEarlierOutputs() {
    const Circuit& circuit = FetchCircuit();
    QFETCH(QString, power);
    QFETCH(QString, drop);
    QFETCH(QString, message);
    QFETCH(QString, actual);
    QFETCH(QStringList, rows);
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->LabeledEdit1, power);
    TypeInto(form->LabeledEdit2, drop);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    // Compared as a whole list, so a second box for the same click would fail too.
    QCOMPARE(faults.messages, QStringList{message});
    QCOMPARE(faults.titles, QStringList{platform::Application::Title()});
    QCOMPARE(form->Label3->text(), QString::fromUtf8(circuit.groups[0].caption));
    QCOMPARE(form->LabeledEdit3->text(), actual);
    QCOMPARE(ResultRows(form->StringGrid1), rows);
    QCOMPARE(form->LabeledEdit1->text(), power);  // nothing typed is lost
    QCOMPARE(form->LabeledEdit2->text(), drop);
  }

  void secondReaderFaultKeepsTheFirstValue_data() { AddCircuitRows(); }
  void secondReaderFaultKeepsTheFirstValue() {
    FaultRecorder faults;
    const auto form = FetchCircuit().make();
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->LabeledEdit1, "2000");
    // 5000 nines exceed the extended range, so the second read fails after the first has already
    // stored 2000. The model then holds the new power beside the old drop.
    TypeInto(form->LabeledEdit2, QString(5000, '9'));
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(faults.messages.size(), 1);
    QCOMPARE(form->model().PowerNominal, 2000.0);
    QCOMPARE(form->model().TempDrop, 10.0);
  }

  void faultRepeatsOnEveryGroupChangeUntilNewInputs_data() { AddCircuitRows(); }
  void faultRepeatsOnEveryGroupChangeUntilNewInputs() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    // The zero is stored in the model, so each group change calculates with it and faults again,
    // until Button1 reads a new drop.
    TypeInto(form->LabeledEdit2, "0");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(faults.messages.size(), 1);
    ClickArrow(form->SpinEdit3, true);
    QCOMPARE(faults.messages.size(), 2);
    QCOMPARE(form->Label3->text(), QString::fromUtf8(circuit.groups[1].caption));
    QCOMPARE(form->LabeledEdit3->text(), QStringLiteral("800"));
    // Caption and actual power have moved on to group 2, while the results are still those of
    // group 1 from start-up.
    QCOMPARE(ResultRows(form->StringGrid1), Rows(circuit.groups[0]));
    ClickArrow(form->SpinEdit3, true);
    QCOMPARE(faults.messages.size(), 3);
    TypeInto(form->LabeledEdit2, "10");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QCOMPARE(faults.messages.size(), 3);
    // Both clicks took effect despite their faults, so the group is now 3.
    ExpectGroupShown(*form, circuit, 3);
  }

  // The real box: its text and title, and after it closes the window carries on
  // with what the user typed (no second activation resets it).
  void realErrorBoxThenTheWindowCarriesOn_data() { AddCircuitRows(); }
  void realErrorBoxThenTheWindowCarriesOn() {
    const auto form = FetchCircuit().make();
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->LabeledEdit1, "1500");
    TypeInto(form->LabeledEdit2, "0");
    QString title, text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    // Has to exist before the click: the box runs its own event loop inside mouseClick, which
    // returns only once the handler has answered it.
    testing_support::ModalBoxWaiter box([&](QMessageBox& open) {
      title = open.windowTitle();
      text = open.text();
      icon = open.icon();
      testing_support::Answer(open);
    });
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(box.Handled());
    // The expected title is this test program's name, not a calculator's.
    QCOMPARE(title, QStringLiteral("calculator_form_test"));
    QCOMPARE(text, QStringLiteral("Floating point division by zero."));
    QCOMPARE(icon, QMessageBox::Critical);
    // Activates the window once more; filling in the defaults again here would bring back 1000 and
    // 10.
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("1500"));
    QCOMPARE(form->LabeledEdit2->text(), QStringLiteral("0"));
    // Half of the typed 1500: the inputs were read and the actual power shown before the fault.
    QCOMPARE(form->LabeledEdit3->text(), QStringLiteral("750"));
  }

  void reactivationKeepsTypedInputs_data() { AddCircuitRows(); }
  void reactivationKeepsTypedInputs() {
    FaultRecorder faults;
    const auto form = FetchCircuit().make();
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->LabeledEdit1, "777");
    // A second window takes the activation away, so that the form really gets it a second time.
    QWidget other;
    QVERIFY(ShowAndActivate(other));
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    QCOMPARE(form->LabeledEdit1->text(), QStringLiteral("777"));
    // Typing alone does not reach the model, and neither does activation; only a calculation reads
    // the edits.
    QCOMPARE(form->model().PowerNominal, 1000.0);
  }

  void editedCellIsReplacedByTheNextRecalculation_data() { AddCircuitRows(); }
  void editedCellIsReplacedByTheNextRecalculation() {
    const Circuit& circuit = FetchCircuit();
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    form->StringGrid1->setFocus();
    // setCurrentCell takes row and column, Cell takes column and row: (2, 1) here is Cell(1, 2)
    // below.
    form->StringGrid1->setCurrentCell(2, 1);
    QTest::keyClick(form->StringGrid1, Qt::Key_F2);  // edit in place
    // F2 opens the cell's editor and gives it the focus, which is how the test gets hold of it.
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    QVERIFY(editor);
    editor->selectAll();
    QTest::keyClicks(editor, "abc");
    QTest::keyClick(editor, Qt::Key_Return);
    QTRY_COMPARE(form->StringGrid1->Cell(1, 2), QStringLiteral("abc"));  // committed queued
    ClickArrow(form->SpinEdit3, true);
    // Grid row 2 is the second result, at index 1 of the expected rows.
    QCOMPARE(form->StringGrid1->Cell(1, 2), QString::fromUtf8(circuit.groups[1].rows[1]));
  }

  // The typed text, the group it calculates as, and the text once the focus has left. 7 and 12 are
  // held at 6, 0 and -3 at 1.
  void typedGroupIsKeptWithinTheTable_data() {
    QTest::addColumn<int>("program");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("group");
    QTest::addColumn<QString>("after_leaving");
    for (int circuit = 0; circuit < int(std::size(kCircuits)); ++circuit) {
      NewRow(circuit, "7") << "7" << 6 << "6";
      NewRow(circuit, "0") << "0" << 1 << "1";
      NewRow(circuit, "12") << "12" << 6 << "6";
      NewRow(circuit, "-3") << "-3" << 1 << "1";
      NewRow(circuit, "4") << "4" << 4 << "4";
    }
  }
  void typedGroupIsKeptWithinTheTable() {
    const Circuit& circuit = FetchCircuit();
    QFETCH(QString, typed);
    QFETCH(int, group);
    QFETCH(QString, after_leaving);
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    TypeInto(form->SpinEdit3->lineEdit(), typed);
    // While the focus stays, the field keeps an out-of-range number as typed, although the window
    // already calculates with the nearest group.
    QCOMPARE(form->SpinEdit3->text(), typed);
    ExpectGroupShown(*form, circuit, group);
    // Attached after typing, so that only what leaving the field does is counted.
    QSignalSpy changes(form->SpinEdit3, &platform::SpinEdit::changed);
    QTest::keyClick(form->SpinEdit3->lineEdit(), Qt::Key_Tab);
    QCOMPARE(form->SpinEdit3->text(), after_leaving);
    // Correcting 7 to 6 is one change; 4 needs no correction and gives none.
    QCOMPARE(changes.count(), typed == after_leaving ? 0 : 1);
    ExpectGroupShown(*form, circuit, group);
    QVERIFY(faults.messages.isEmpty());
  }

  void commaLocaleReadsAndShowsCommas_data() { AddCircuitRows(); }
  void commaLocaleReadsAndShowsCommas() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    QEvent change(QEvent::LocaleChange);
    // QLocale::setDefault sends no event of its own, so the change is announced by hand.
    QCoreApplication::sendEvent(qApp, &change);
    // The reverse of the comma test: a point typed while the separator is a comma still reads as
    // 12.5.
    TypeInto(form->LabeledEdit2, "12.5");
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    const QStringList rows = ResultRows(form->StringGrid1);
    ClickArrow(form->SpinEdit3, true);
    const QString group2_row2 = form->StringGrid1->Cell(1, 2);
    // Put back before any of the comparisons below, because a failing QCOMPARE leaves the test at
    // once and later tests would run with the comma.
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);
    QStringList expected = circuit.drop_12_5;
    // Only the separator differs: 1.7667638483965 becomes 1,7667638483965, and a whole number such
    // as 10 stays as it is.
    expected.replaceInStrings(".", ",");
    QCOMPARE(rows, expected);
    QCOMPARE(group2_row2, QString(circuit.drop_12_5_group2_time).replace('.', ','));
    QVERIFY(faults.messages.isEmpty());
  }

  void controlsSitWhereTheLayoutPutsThem_data() {
    QTest::addColumn<int>("program");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    for (int circuit = 0; circuit < int(std::size(kCircuits)); ++circuit) {
      // Positions are relative to the parent widget, sizes in pixels. Both programs must have the
      // same layout.
      NewRow(circuit, "BitBtn1") << "BitBtn1" << QRect(16, 144, 75, 25);
      NewRow(circuit, "Button1") << "Button1" << QRect(16, 192, 75, 25);
      NewRow(circuit, "LabeledEdit1") << "LabeledEdit1" << QRect(16, 48, 121, 21);
      NewRow(circuit, "LabeledEdit2") << "LabeledEdit2" << QRect(16, 96, 121, 21);
      NewRow(circuit, "StringGrid1") << "StringGrid1" << QRect(232, 56, 320, 233);
      NewRow(circuit, "SpinEdit3") << "SpinEdit3" << QRect(280, 8, 17, 22);
      NewRow(circuit, "LabeledEdit3") << "LabeledEdit3" << QRect(368, 24, 121, 21);
    }
  }
  void controlsSitWhereTheLayoutPutsThem() {
    const auto form = FetchCircuit().make();
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QVERIFY(ShowAndActivate(*form));
    // Found by object name, so renaming a control breaks this test as well as the tab order test.
    auto* control = form->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
  }

  void labelsCaptionsAndWindow_data() { AddCircuitRows(); }
  void labelsCaptionsAndWindow() {
    const auto form = FetchCircuit().make();
    QVERIFY(ShowAndActivate(*form));
    // The window system may place the window some time after it is shown, so the frame is polled.
    QTRY_COMPARE(form->frameGeometry(), QRect(92, 108, 735, 375));
    QCOMPARE(form->BitBtn1->text(), QStringLiteral("&Close"));
    QVERIFY(!form->BitBtn1->icon().isNull());
    QCOMPARE(form->Button1->text(), QStringLiteral("Расчет"));
    struct Caption {
      platform::LabeledEdit* edit;
      const char* text;
      QSize size;
    };
    const Caption captions[] = {
        {form->LabeledEdit1, "Мощность объекта  КВТ номинал", {172, 13}},
        {form->LabeledEdit2, "Перепад температуры на дизеле С", {178, 13}},
        {form->LabeledEdit3, "Мощность объекта  КВТфакт", {150, 13}},
    };
    for (const Caption& caption : captions) {
      QLabel* label = caption.edit->label();
      QCOMPARE(label->text(), QString::fromUtf8(caption.text));
      QCOMPARE(label->x(), caption.edit->x());
      // The label sits 3 pixels above its edit: for LabeledEdit1 at y 48 it has to end at 45.
      QCOMPARE(label->y() + label->height() + 3, caption.edit->y());
      // The listed width is a minimum, as the installed font may need more.
      QVERIFY(label->width() >= caption.size.width());
      QVERIFY(label->width() >= label->sizeHint().width());  // never cut off
    }
    QCOMPARE(form->Label3->pos(), QPoint(176, 8));
    // The group label takes the size of its text.
    QCOMPARE(form->Label3->size(), form->Label3->sizeHint());
    QCOMPARE(form->StringGrid1->columnCount(), 2);
    QCOMPARE(form->StringGrid1->rowCount(), 7);
    QCOMPARE(form->StringGrid1->columnWidth(0), 150);
    QCOMPARE(form->StringGrid1->columnWidth(1), 150);
    QCOMPARE(form->StringGrid1->rowHeight(3), 24);
    QVERIFY(form->StringGrid1->showGrid());
    QCOMPARE(form->StringGrid1->selectionMode(), QAbstractItemView::ContiguousSelection);
    QCOMPARE(form->SpinEdit3->minValue(), 1);
    QCOMPARE(form->SpinEdit3->maxValue(), 6);
  }

  void tabOrderFollowsTheLayout_data() { AddCircuitRows(); }
  void tabOrderFollowsTheLayout() {
    const auto form = FetchCircuit().make();
    QVERIFY(ShowAndActivate(*form));
    QStringList order;
    QWidget* focus = QApplication::focusWidget();
    // Seven controls take the focus in turn; the eighth step shows that Tab wraps round to the
    // first.
    for (int step = 0; step < 8; ++step) {
      // The spin control's inner line edit holds the focus under the name SpinText, so the loop
      // climbs to the control the user knows.
      QWidget* named = focus;
      while (named && named->objectName() == "SpinText") named = named->parentWidget();
      order << (named ? named->objectName() : QString("none"));
      QTest::keyClick(focus, Qt::Key_Tab);
      focus = QApplication::focusWidget();
    }
    QCOMPARE(order, QStringList({"BitBtn1", "Button1", "LabeledEdit1", "LabeledEdit2",
                                 "StringGrid1", "SpinEdit3", "LabeledEdit3", "BitBtn1"}));
  }

  void screenReaderNames_data() { AddCircuitRows(); }
  void screenReaderNames() {
    const Circuit& circuit = FetchCircuit();
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    QCOMPARE(AccessibleText(form->LabeledEdit1), QStringLiteral("Мощность объекта  КВТ номинал"));
    QCOMPARE(AccessibleText(form->LabeledEdit2),
             QStringLiteral("Перепад температуры на дизеле С"));
    QCOMPARE(AccessibleText(form->LabeledEdit3), QStringLiteral("Мощность объекта  КВТфакт"));
    QCOMPARE(AccessibleText(form->SpinEdit3), QStringLiteral("Группа"));
    QCOMPARE(AccessibleText(form->SpinEdit3->lineEdit()), QStringLiteral("Группа"));
    // The mnemonic's ampersand must not be read out.
    QCOMPARE(AccessibleText(form->BitBtn1), QStringLiteral("Close"));
    QCOMPARE(AccessibleText(form->Button1), QStringLiteral("Расчет"));
    QCOMPARE(AccessibleText(form->Label3), QString::fromUtf8(circuit.groups[0].caption));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form->StringGrid1);
    QVERIFY(grid && grid->tableInterface());
    for (int row = 1; row <= 5; ++row) {
      // cellAt takes row and column, the reverse of Cell.
      QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, 1);
      QVERIFY(cell);
      // A value cell is read out as a bare number, so its row's caption is offered as the
      // description to say what the number means.
      QCOMPARE(cell->text(QAccessible::Description), form->StringGrid1->Cell(0, row));
      QCOMPARE(cell->text(QAccessible::Name), form->StringGrid1->Cell(1, row));
      QCOMPARE(grid->tableInterface()->rowDescription(row), form->StringGrid1->Cell(0, row));
      QVERIFY(!grid->tableInterface()->cellAt(row, 0)->actionInterface());  // a caption
    }
    QCOMPARE(grid->tableInterface()->columnDescription(0), QStringLiteral("Величина"));
    QCOMPARE(grid->tableInterface()->columnDescription(1), QStringLiteral("Значение"));

    // The group: a spin button 1 to 6 labelled by Label3, which follows its value.
    QAccessibleInterface* spin = QAccessible::queryAccessibleInterface(form->SpinEdit3);
    QCOMPARE(spin->role(), QAccessible::SpinBox);
    QVERIFY(spin->valueInterface());
    QCOMPARE(spin->valueInterface()->minimumValue().toInt(), 1);
    QCOMPARE(spin->valueInterface()->maximumValue().toInt(), 6);
    QCOMPARE(spin->valueInterface()->currentValue().toInt(), 1);
    // Each relation is a pair of the related object's interface and the kind of relation, so
    // first.first is the label's interface.
    const auto labels = spin->relations(QAccessible::Label);
    QCOMPARE(labels.size(), 1);
    QCOMPARE(labels.first().first->object(), form->Label3);
    // Set through the accessibility interface, as assistive software would do it; the window has
    // to react as it does to a click.
    spin->valueInterface()->setCurrentValue(4);
    QCOMPARE(labels.first().first->text(QAccessible::Name),
             QString::fromUtf8(circuit.groups[3].caption));
  }

  // A user without a mouse: Tab to the inputs, type, calculate with Space, change
  // the group with the arrow keys, copy with the keyboard, close with Alt+C.
  void everythingByKeyboard_data() { AddCircuitRows(); }
  void everythingByKeyboard() {
    const Circuit& circuit = FetchCircuit();
    FaultRecorder faults;
    const auto form = circuit.make();
    QVERIFY(ShowAndActivate(*form));
    // Starts from BitBtn1, which has the focus after activation.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // Button1
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // LabeledEdit1
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // LabeledEdit2
    QCOMPARE(QApplication::focusWidget(), form->LabeledEdit2);
    // Selects the default 10, so that the typing replaces it.
    QTest::keyClick(form->LabeledEdit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form->LabeledEdit2, "12,5");
    // Two steps back, LabeledEdit1 and then Button1.
    QTest::keyClick(form->LabeledEdit2, Qt::Key_Backtab);
    QTest::keyClick(form->LabeledEdit1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form->Button1);
    QTest::keyClick(form->Button1, Qt::Key_Space);
    QCOMPARE(form->StringGrid1->Cell(1, 2), circuit.drop_12_5[1]);

    form->SpinEdit3->setFocus(Qt::TabFocusReason);
    // Sent to whichever widget really got the focus, so that a wrong focus target makes the test
    // fail.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(form->Label3->text(), QString::fromUtf8(circuit.groups[1].caption));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // StringGrid1
    QCOMPARE(QApplication::focusWidget(), form->StringGrid1);
    QTest::keyClick(form->StringGrid1, Qt::Key_C, Qt::ControlModifier);
    // No arrow key was pressed in the grid, so the start-up cell is still the current one.
    QCOMPARE(QGuiApplication::clipboard()->text(), form->StringGrid1->Cell(1, 1));

    // Alt+C is the mnemonic of &Close and has to work while the focus is in the grid.
    QTest::keyClick(form->StringGrid1, Qt::Key_C, Qt::AltModifier);
    QTRY_VERIFY(!form->isVisible());
    QVERIFY(faults.messages.isEmpty());
  }

  // With the installed fonts no caption is cut off at the window's sizes.
  void noCaptionIsCutOff_data() { AddCircuitRows(); }
  void noCaptionIsCutOff() {
    const auto form = FetchCircuit().make();
    QVERIFY(ShowAndActivate(*form));
    for (auto* edit : {form->LabeledEdit1, form->LabeledEdit2, form->LabeledEdit3}) {
      QVERIFY2(edit->label()->width() >= edit->label()->sizeHint().width(),
               qPrintable(edit->labelText()));
      QVERIFY2(edit->label()->height() >= edit->label()->sizeHint().height(),
               qPrintable(edit->labelText()));
    }
    for (auto* button : {static_cast<QAbstractButton*>(form->BitBtn1),
                         static_cast<QAbstractButton*>(form->Button1)}) {
      const QFontMetrics metrics(button->font());
      // Text without its ampersand, then the icon and a gap of 4 if there is one, then 8 for the
      // frame: 30 + 16 + 4 + 8 = 58 would fit the 75 pixel button.
      const int needed = metrics.horizontalAdvance(QString(button->text()).remove('&')) +
                         (button->icon().isNull() ? 0 : button->iconSize().width() + 4) + 8;
      QVERIFY2(needed <= button->width(), qPrintable(button->text()));
    }
    const QFontMetrics grid_metrics(form->StringGrid1->font());
    for (int row = 1; row <= 5; ++row) {
      const QString caption = form->StringGrid1->Cell(0, row);
      // The cell's margins take 4 pixels, so a caption may be 146 wide in a column of 150.
      QVERIFY2(grid_metrics.horizontalAdvance(caption) + 4 <= form->StringGrid1->columnWidth(0),
               qPrintable(caption));
    }
    // The group caption never runs into the spin control beside it.
    for (int group = 1; group <= 6; ++group) {
      // The window starts in group 1, so the first round measures without a click.
      if (group > 1) ClickArrow(form->SpinEdit3, true);
      QCOMPARE(form->Label3->size(), form->Label3->sizeHint());
      // right() is the label's last pixel. With the label at 176 and the spin control at 280, a
      // caption may be up to 104 pixels wide.
      QVERIFY2(form->Label3->geometry().right() < form->SpinEdit3->x(),
               qPrintable(form->Label3->text()));
    }
  }
};

// Supplies main with a QApplication. The class is declared in a .cpp file, so its generated moc
// code has to be included after it.
QTEST_MAIN(CalculatorFormTest)
#include "calculator_form_test.moc"
