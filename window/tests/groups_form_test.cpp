// The "Все группы" window on the real windows of both programs, and Enter in the
// input edits.
#include <QAction>
#include <QClipboard>
#include <QHeaderView>
#include <QImage>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QtTest>

#include "cooling/testdata/expected_groups.h"
#include "groups_support.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/groups_chart.h"
#include "window/groups_form.h"
#include "window/startup.h"

using groups_testing::MakeForm;
using groups_testing::ModelTexts;
using testing_support::ClickArrow;
using testing_support::FaultRecorder;
using testing_support::ResultRows;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

namespace {

// Opens the window of six groups from the real calculator windows and checks its table, chart,
// copying and layout, then Enter in the edits. A typical test shows a form, calls OpenGroups,
// which presses Ctrl+G and returns the open window or null, and changes the inputs with Calculate.
// It then compares TableRow with literal texts or with ModelTexts for the same inputs. Table rows
// count from 0 and groups from 1, so group 5 is row 4. Where a test provokes a fault, a
// FaultRecorder exists before the faulting calculation and collects the messages.
window::GroupsForm* OpenGroups(window::CalculatorForm& form) {
  QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier);
  return form.groupsForm();
}

// Blank cells stay in the list as empty strings, so its length is the column count even for a
// group that faulted.
QStringList TableRow(const window::GroupsForm& groups, int row) {
  const QAbstractItemModel* model = groups.table()->model();
  QStringList texts;
  for (int column = 0; column < model->columnCount(); ++column) {
    texts << model->index(row, column).data().toString();
  }
  return texts;
}

QStringList RowHeadings(const window::GroupsForm& groups) {
  QStringList headings;
  for (int row = 0; row < 6; ++row) {
    headings << groups.table()->model()->headerData(row, Qt::Vertical).toString();
  }
  return headings;
}

// Returns the row shown in bold, -1 for none and -2 for several, so comparing with the wanted row
// rejects both cases. Column 0 stands for its row.
int BoldRow(const window::GroupsForm& groups) {
  int found = -1;
  for (int row = 0; row < 6; ++row) {
    if (groups.table()->model()->index(row, 0).data(Qt::FontRole).value<QFont>().bold()) {
      if (found >= 0) return -2;  // more than one
      found = row;
    }
  }
  return found;
}

// Typing leaves the model as it was; the click on Button1 is what makes the window read both
// edits.
void Calculate(window::CalculatorForm& form, const QString& power, const QString& drop) {
  TypeInto(form.LabeledEdit1, power);
  TypeInto(form.LabeledEdit2, drop);
  QTest::mouseClick(form.Button1, Qt::LeftButton);
}

}  // namespace

class GroupsFormTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void defaultsShowTheSixGroupsOfEachCircuit_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("title");
    QTest::newRow("brinapp") << "brinapp" << "Все группы — Расчет системы охлаждения воды 25% ";
    QTest::newRow("tarlapp") << "tarlapp" << "Все группы — 2";
  }
  void defaultsShowTheSixGroupsOfEachCircuit() {
    QFETCH(QString, program);
    QFETCH(QString, title);
    const auto& expected = program == "tarlapp" ? cooling::testdata::kSecondGroups
                                                : cooling::testdata::kWaterGroups;
    FaultRecorder faults;
    auto form = MakeForm(program);
    QVERIFY(ShowAndActivate(*form));
    // The window is created on demand, so none may exist among the form's children yet.
    QVERIFY(!form->findChild<window::GroupsForm*>());  // nothing before it is asked for
    window::GroupsForm* groups = OpenGroups(*form);
    QVERIFY(groups);
    QVERIFY(QTest::qWaitForWindowExposed(groups));
    QCOMPARE(groups->objectName(), QStringLiteral("GroupsForm"));
    QCOMPARE(groups->windowTitle(), title);
    QVERIFY(groups->findChild<QAbstractItemView*>("GroupsTable") == groups->table());
    QVERIFY(groups->findChild<QWidget*>("GroupsChart"));

    const QAbstractItemModel* model = groups->table()->model();
    QStringList column_headings;
    for (int column = 0; column < 6; ++column) {
      column_headings << model->headerData(column, Qt::Horizontal).toString();
    }
    QCOMPARE(column_headings,
             QStringList({"Мощность объекта  КВТфакт", "Поток воды через двигатель",
                          "Время двигателя", "Коэффициент kl=", "Коэффициент kn=",
                          "Коэффициент kx="}));
    for (int row = 0; row < 6; ++row) {
      // Column 0 is the actual power; the result rows follow it in the order the model publishes
      // them.
      QStringList want{QString::fromUtf8(expected[row].actual_power)};
      for (const char* text : expected[row].rows) want << QString::fromUtf8(text);
      QCOMPARE(TableRow(*groups, row), want);
      QCOMPARE(RowHeadings(*groups)[row], QString::fromUtf8(expected[row].caption));
    }
    // Group 1 is selected at the start, hence row 0.
    QCOMPARE(BoldRow(*groups), 0);
    QVERIFY(faults.messages.isEmpty());
  }

  // Over a table of inputs, faulting ones included, every row is what the model
  // publishes for that group; a fault shows its message in the first missing cell
  // and nothing after it, and opens no box beyond the window's own.
  void tableEqualsTheModelForEveryGroup_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("power");
    QTest::addColumn<QString>("drop");
    QTest::newRow("water, comma drop") << "brinapp" << "1000" << "12,5";
    QTest::newRow("water, negative power") << "brinapp" << "-1000" << "10";
    QTest::newRow("water, drop 0: division") << "brinapp" << "1000" << "0";
    QTest::newRow("water, both 0: invalid") << "brinapp" << "0" << "0";
    QTest::newRow("water, power 0: row 2") << "brinapp" << "0" << "10";
    // The quotient would be 1E600, while a double ends near 1.8E308.
    QTest::newRow("water, tiny drop: overflow") << "brinapp" << "1E300" << "1E-300";
    QTest::newRow("second, grouped power") << "tarlapp" << "1 500,75" << "7";
    QTest::newRow("second, drop 0") << "tarlapp" << "1000" << "0";
  }
  // The expected texts are computed by ModelTexts from the same power and drop strings, so no
  // figures are written out here.
  void tableEqualsTheModelForEveryGroup() {
    QFETCH(QString, program);
    QFETCH(QString, power);
    QFETCH(QString, drop);
    FaultRecorder faults;
    auto form = MakeForm(program);
    QVERIFY(ShowAndActivate(*form));
    Calculate(*form, power, drop);
    // With faulting inputs the window reports its own message during Calculate. Counting from here
    // shows whether opening the groups window adds another.
    const int window_faults = faults.messages.size();
    window::GroupsForm* groups = OpenGroups(*form);
    QVERIFY(groups);
    for (int group = 1; group <= 6; ++group) {
      QCOMPARE(TableRow(*groups, group - 1), ModelTexts(program, power, drop, group));
    }
    QCOMPARE(faults.messages.size(), window_faults);  // the groups window reports nothing
  }

  // With power 0 and drop 10 the first two values come out as 0, the third divides by zero and
  // shows the message, and the last three cells stay blank. The heading does not depend on the
  // results and stays complete.
  void faultingGroupShowsItsMessageOnce() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    Calculate(form, "0", "10");
    window::GroupsForm* groups = OpenGroups(form);
    QVERIFY(groups);
    QCOMPARE(TableRow(*groups, 0), QStringList({"0", "0", "Floating point division by zero.", "",
                                                "", ""}));
    QCOMPARE(RowHeadings(*groups)[0], QStringLiteral("50 % Группа № 1"));
  }

  // After "Расчет", a group change and a locale change the table shows the new
  // figures; text typed but not yet read changes nothing.
  void followsTheWindowLive() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    window::GroupsForm* groups = OpenGroups(form);
    QVERIFY(groups);

    TypeInto(form.LabeledEdit1, "2000");
    // Still 50 % of the default 1000, as the typed 2000 has not been read.
    QCOMPARE(TableRow(*groups, 0)[0], QStringLiteral("500"));  // typed, not read
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(TableRow(*groups, 0), ModelTexts("brinapp", "2000", "10", 1));
    QCOMPARE(TableRow(*groups, 4), ModelTexts("brinapp", "2000", "10", 5));

    ClickArrow(form.SpinEdit3, true);
    ClickArrow(form.SpinEdit3, true);
    // Two steps up from group 1 select group 3, which is row 2.
    QCOMPARE(BoldRow(*groups), 2);

    TypeInto(form.LabeledEdit2, "0");
    QTest::mouseClick(form.Button1, Qt::LeftButton);  // a faulted recalculation
    // One message for the window's own recalculation, although the table recalculates its groups
    // as well.
    QCOMPARE(faults.messages.size(), 1);
    QCOMPARE(TableRow(*groups, 2), ModelTexts("brinapp", "2000", "0", 3));
    // A valid drop again, so the locale check below has figures with a decimal separator to
    // compare.
    TypeInto(form.LabeledEdit2, "12.5");
    QTest::mouseClick(form.Button1, Qt::LeftButton);

    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    // QLocale::setDefault notifies nobody, so the event that announces a new locale is sent by
    // hand.
    QEvent change(QEvent::LocaleChange);
    QCoreApplication::sendEvent(qApp, &change);
    const QStringList russian = TableRow(*groups, 0);
    // Restored before the comparison: a failing QCOMPARE returns from the test at once and would
    // leave the Russian locale to the tests after it.
    QLocale::setDefault(QLocale::c());
    QCoreApplication::sendEvent(qApp, &change);
    // 50 % of 2000 gives the 1000 in the first column. Between the two locales only the separator
    // changes, 209,5 against 209.5.
    QCOMPARE(russian, QStringList({"1000", "20", "209,5", "0,00583090379008746",
                                   "7,63483965014577", "1,7667638483965"}));
    QCOMPARE(TableRow(*groups, 0)[2], QStringLiteral("209.5"));
    QCOMPARE(faults.messages.size(), 1);
  }

  // Opening, using and closing it never runs FormActivate again: what the user
  // typed stays, and a second request raises the window already open.
  void openingAndClosingKeepsWhatWasTyped() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    // Created after the form was shown and activated, so the first activation is not counted and
    // the expected count is 0.
    QSignalSpy activations(&form, &platform::Form::activated);
    TypeInto(form.LabeledEdit1, "777");
    TypeInto(form.LabeledEdit2, "3");
    // Taken after typing and before the groups window opens; the same rows must still be there at
    // the end.
    const QStringList rows = ResultRows(form.StringGrid1);

    auto* menu_entry = form.findChild<QAction*>("AllGroupsAction");
    QVERIFY(menu_entry && form.StringGrid1->actions().contains(menu_entry));
    QCOMPARE(menu_entry->text(), QStringLiteral("Все группы…"));
    menu_entry->trigger();
    window::GroupsForm* groups = form.groupsForm();
    QVERIFY(groups);
    // The activated signal belongs to platform::Form, and the groups window must not be one.
    QVERIFY(!qobject_cast<platform::Form*>(groups));
    QVERIFY(groups_testing::WaitActive(groups));
    QTest::keyClick(groups->table(), Qt::Key_Down);
    form.activateWindow();
    QVERIFY(groups_testing::WaitActive(&form));
    // Ctrl+G is pressed on the calculator while the groups window is still open, so the same
    // pointer must come back.
    QCOMPARE(OpenGroups(form), groups);  // raised, not a second one
    QVERIFY(groups_testing::WaitActive(groups));
    QCOMPARE(form.findChildren<window::GroupsForm*>().size(), 1);
    groups->close();
    // Polled, because the window may go away only after further events have run.
    QTRY_VERIFY(!form.groupsForm());
    QVERIFY(groups_testing::WaitActive(&form));

    QCOMPARE(activations.count(), 0);
    QCOMPARE(form.LabeledEdit1->text(), QStringLiteral("777"));
    QCOMPARE(form.LabeledEdit2->text(), QStringLiteral("3"));
    // 777 is in the edit but was never calculated, so the model keeps its default.
    QCOMPARE(form.model().PowerNominal, 1000.0);
    QCOMPARE(ResultRows(form.StringGrid1), rows);
    QVERIFY(faults.messages.isEmpty());
  }

  void copyGivesTabSeparatedText() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    window::GroupsForm* groups = OpenGroups(form);
    QVERIFY(groups && groups_testing::WaitActive(groups));
    QTableView* table = groups->table();
    table->setFocus();
    // Rows 4 and 5 by columns 0 to 2: the first three values of groups 5 and 6. The copied text
    // has tabs between cells, one newline between rows, none at the end and no headings.
    table->selectionModel()->select(
        QItemSelection(table->model()->index(4, 0), table->model()->index(5, 2)),
        QItemSelectionModel::ClearAndSelect);
    // Emptied first, so text from an earlier copy cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(table, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("1000\t25\t167.6\n400\t10\t419"));

    auto* copy_all = table->findChild<QAction*>("CopyAllAction");
    QVERIFY(copy_all && table->actions().contains(copy_all));
    copy_all->trigger();
    const QStringList lines = QGuiApplication::clipboard()->text().split('\n');
    // One line of column headings and six groups. The heading line takes index 0, so here lines[5]
    // is group 5; each group line starts with its row heading.
    QCOMPARE(lines.size(), 7);
    QCOMPARE(lines[0], QStringLiteral("Группа\tМощность объекта  КВТфакт\tПоток воды через "
                                      "двигатель\tВремя двигателя\tКоэффициент kl=\t"
                                      "Коэффициент kn=\tКоэффициент kx="));
    QCOMPARE(lines[5], QStringLiteral("100 % Группа № 5\t1000\t25\t167.6\t0.00583090379008746\t"
                                      "4.88629737609329\t1.7667638483965"));
  }

  // Bars where a value was computed; a faulting group is a gap with a red mark.
  void chartDrawsBarsAndGaps() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    window::GroupsForm* groups = OpenGroups(form);
    QVERIFY(groups && QTest::qWaitForWindowExposed(groups));
    auto* chart = groups->findChild<window::GroupsChart*>("GroupsChart");
    QVERIFY(chart->geometry().top() >= groups->table()->geometry().bottom());
    // Grabs the chart anew on every call, so the same lambda measures it before and after the
    // faulting calculation.
    auto counts = [chart] {
      const QImage image = chart->grab().toImage();
      int bar = 0, mark = 0;
      for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
          const QColor c = image.pixelColor(x, y);
          if (c == QColor(70, 120, 180)) ++bar;
          // Bars must have the exact colour, marks just a strong red. The bars of the other panel,
          // 205, 120, 50, are not taken for marks because their green is not below 80.
          if (c.red() > 150 && c.green() < 80 && c.blue() < 80) ++mark;
        }
      }
      return std::pair(bar, mark);
    };
    const auto [bars, marks] = counts();
    QVERIFY(bars > 0);
    QCOMPARE(marks, 0);
    FaultRecorder faults;
    // A drop of 0 faults every group, so no blue bar may be left.
    Calculate(form, "1000", "0");
    const auto [bars_after, marks_after] = counts();
    QCOMPARE(bars_after, 0);
    QVERIFY(marks_after > 0);
  }

  // At the narrowest the window goes, the value texts of neighbouring bars stay
  // apart: halfway between two bars, from a line above the tallest bar down to
  // the base line, the chart is blank, in both panels.
  void chartTextsStayApartAtTheNarrowest() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    window::GroupsForm* groups = OpenGroups(form);
    QVERIFY(groups && QTest::qWaitForWindowExposed(groups));
    // A width of 1 is below the minimum, so the window stops at the narrowest it can go.
    groups->resize(1, groups->height());
    auto* chart = groups->findChild<window::GroupsChart*>("GroupsChart");
    // The layout may settle later than the resize, so the chart's width is polled before the
    // picture is taken.
    QTRY_COMPARE(chart->width(), chart->minimumSizeHint().width());
    // Without an alpha channel the pixels are opaque, and QColor's comparison, which includes
    // alpha, then depends on the visible colour alone.
    const QImage image = chart->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const int line = chart->fontMetrics().height();
    // The two panels are told apart by bar colour, and each is measured in a pass of its own.
    for (const QColor bar : {QColor(70, 120, 180), QColor(205, 120, 50)}) {
      QList<QPair<int, int>> spans;  // the bars' first and last columns
      // Start values that the first bar pixel replaces. y grows downwards, so top is the smallest
      // y of any bar and base the largest.
      int top = image.height(), base = 0;
      for (int x = 0; x < image.width(); ++x) {
        bool in_bar = false;
        for (int y = 0; y < image.height(); ++y) {
          if (image.pixelColor(x, y) != bar) continue;
          in_bar = true;
          top = std::min(top, y);
          base = std::max(base, y);
        }
        // A column directly after the last span extends it, any other opens a new one: bar pixels
        // in columns 10, 11, 12 and 20 give the spans 10 to 12 and 20 to 20.
        if (in_bar && (spans.isEmpty() || spans.last().second != x - 1)) spans.append({x, x});
        if (in_bar) spans.last().second = x;
      }
      // One span per group. It also guards the loop below, which would check nothing if no bars
      // were found.
      QCOMPARE(spans.size(), 6);
      for (int i = 0; i + 1 < spans.size(); ++i) {
        // For bars ending at column 20 and starting at column 40 this is column 30.
        const int x = (spans[i].second + spans[i + 1].first) / 2;
        // Starts one text line above the tallest bar, where its value would be written, but never
        // above the image.
        for (int y = std::max(0, top - line); y <= base; ++y) {
          QVERIFY2(image.pixelColor(x, y) == Qt::white,
                   qPrintable(QStringLiteral("%1 at (%2, %3), between bars %4 and %5")
                                  .arg(image.pixelColor(x, y).name())
                                  .arg(x)
                                  .arg(y)
                                  .arg(i + 1)
                                  .arg(i + 2)));
        }
      }
    }
  }

  // The window opens as wide as its table (within the screen), and all six rows
  // stay in view whether or not the table needs its horizontal scroll bar: when
  // a fault message widens a column, when the window is narrowed, and when it
  // is widened again.
  void everyRowStaysInView() {
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    window::GroupsForm* groups = OpenGroups(form);
    QVERIFY(groups && QTest::qWaitForWindowExposed(groups));
    QTableView* table = groups->table();
    // Row headings, all columns and the frame on both sides: the width at which no horizontal
    // scrolling is needed.
    const int needed = table->verticalHeader()->width() + table->horizontalHeader()->length() +
                       2 * table->frameWidth();
    const int room = groups->screen()->availableGeometry().width();
    // A table wider than the screen cannot be shown whole: if 900 px are needed and 800 are
    // available, 800 are enough.
    QVERIFY2(groups->width() >= std::min(needed, room),
             qPrintable(QStringLiteral("%1 px wide, its table needs %2 px of %3")
                            .arg(groups->width())
                            .arg(needed)
                            .arg(room)));

    auto rows_in_view = [table] {
      // Lets pending layout work finish, so the rectangles below are current.
      QCoreApplication::processEvents();
      const QRect view = table->viewport()->rect();
      for (int row = 0; row < 6; ++row) {
        const QRect cell = table->visualRect(table->model()->index(row, 0));
        // Both rectangles are in viewport coordinates. The whole first cell must fit, so a row cut
        // off at the bottom by the scroll bar fails.
        if (!view.contains(cell)) return false;
      }
      return true;
    };
    QVERIFY(rows_in_view());
    Calculate(form, "1000", "0");  // "Floating point division by zero." in each row
    QVERIFY(rows_in_view());
    groups->resize(groups->minimumSizeHint().width(), groups->height());
    // Waiting for the scroll bar makes sure the next check runs in the state where it takes height
    // from the rows.
    QTRY_VERIFY(table->horizontalScrollBar()->isVisible());
    QVERIFY(rows_in_view());
    groups->resize(4000, groups->height());
    QTRY_VERIFY(!table->horizontalScrollBar()->isVisible());
    QVERIFY(rows_in_view());
    // With the scroll bar gone the height is exactly headings, rows and frame, so no room kept for
    // the bar may remain.
    QCOMPARE(table->height(), table->horizontalHeader()->height() +
                                  table->verticalHeader()->length() + 2 * table->frameWidth());
  }

  // Enter in either input edit calculates; SpinEdit3 still refuses it.
  void enterCalculates_data() {
    QTest::addColumn<QString>("edit");
    QTest::addColumn<int>("key");
    QTest::newRow("LabeledEdit1 Return") << "LabeledEdit1" << int(Qt::Key_Return);
    QTest::newRow("LabeledEdit2 Return") << "LabeledEdit2" << int(Qt::Key_Return);
    // Qt gives the keypad's Enter a key code of its own, different from Return.
    QTest::newRow("LabeledEdit2 keypad Enter") << "LabeledEdit2" << int(Qt::Key_Enter);
  }
  void enterCalculates() {
    QFETCH(QString, edit);
    QFETCH(int, key);
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit1, "2000");
    TypeInto(form.LabeledEdit2, "12,5");
    auto* target = form.findChild<QLineEdit*>(edit);
    target->setFocus();
    // No click on Button1 here; the key alone must make the window read both edits.
    QTest::keyClick(target, Qt::Key(key));
    QCOMPARE(form.model().PowerNominal, 2000.0);
    // Just the first two results are compared; they are those of group 1 for power 2000 and drop
    // 12,5.
    QCOMPARE(ResultRows(form.StringGrid1).mid(0, 2), QStringList({"20", "209.5"}));
    QCOMPARE(form.LabeledEdit2->text(), QStringLiteral("12,5"));  // left as typed
    QVERIFY(faults.messages.isEmpty());
  }

  void enterInTheSpinCalculatesNothing() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    TypeInto(form.LabeledEdit1, "2000");
    // The spy is set after typing, so it counts what the Return key causes and nothing earlier.
    QSignalSpy changes(&form, &window::CalculatorForm::ModelChanged);
    form.SpinEdit3->lineEdit()->setFocus();
    QTest::keyClick(form.SpinEdit3->lineEdit(), Qt::Key_Return);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(form.SpinEdit3->text(), QStringLiteral("1"));
    // The typed 2000 is still unread, which confirms that no calculation ran.
    QCOMPARE(form.model().PowerNominal, 1000.0);
  }

  // The shortcuts work wherever the focus is in the window, the spin included.
  void shortcutFromTheSpin() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    form.SpinEdit3->lineEdit()->setFocus();
    // Sent to the spin's inner line edit, which receives the key first and must not swallow it.
    QTest::keyClick(form.SpinEdit3->lineEdit(), Qt::Key_G, Qt::ControlModifier);
    QVERIFY(form.groupsForm());
    // The shortcut must leave no trace in the spin's text.
    QCOMPARE(form.SpinEdit3->text(), QStringLiteral("1"));
  }
};

QTEST_MAIN(GroupsFormTest)
#include "groups_form_test.moc"
