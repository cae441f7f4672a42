// Beside the described behaviour: copying results, names for screen readers,
// keyboard-only use, and captions that are never cut off.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QFontMetrics>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QtTest>

#include "brin_form.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/startup.h"

using testing_support::ClickArrow;
using testing_support::FaultRecorder;
using testing_support::ResultRows;
using testing_support::ShowAndActivate;
using testing_support::TypeInto;

namespace {

// Returns a placeholder instead of dereferencing null when the object has no accessible interface,
// so a failed comparison shows the cause.
QString AccessibleText(QObject* object, QAccessible::Text kind = QAccessible::Name) {
  QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
  return iface ? iface->text(kind) : QString("<no interface>");
}

// Takes rows before columns, the reverse of StringGrid1->Cell(column, row). setRangeSelected adds
// to the selection, so whatever was selected before has to be cleared first.
void SelectRange(platform::StringGrid* grid, int top, int left, int bottom, int right) {
  grid->clearSelection();
  grid->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
}

}  // namespace

// Each test builds its own form, so typed values and the chosen group never carry over. The
// clipboard and the application object are shared by them all.
class BrinExtrasTest : public QObject {
  Q_OBJECT

 private slots:
  // Qt Test runs this once before the other slots, so the application is set up before the first
  // form is built.
  void initTestCase() {
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void copyPutsTheSelectedRangeAsTabSeparatedRows_data() {
    // Qt Test runs the test function once for each row below; the column names and types must
    // match its QFETCH lines.
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("copied");
    // Top, left, bottom, right: row 2 of column 1 is the single cell holding 335.2.
    QTest::newRow("one value") << 2 << 1 << 2 << 1 << "335.2";
    QTest::newRow("values") << 1 << 1 << 3 << 1 << "12.5\n335.2\n0.00583090379008746";
    // Captions are never selected: a range reaching into them keeps its values.
    QTest::newRow("into the captions") << 4 << 0 << 5 << 1
                                       << "9.77259475218659\n1.7667638483965";
  }
  void copyPutsTheSelectedRangeAsTabSeparatedRows() {
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, bottom);
    QFETCH(int, right);
    QFETCH(QString, copied);
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    // Taken before the key press, to compare with the cells afterwards.
    const QStringList before = ResultRows(form.StringGrid1);
    SelectRange(form.StringGrid1, top, left, bottom, right);
    form.StringGrid1->setFocus();
    // Emptied so that text left by an earlier data row or test cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(form.StringGrid1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(ResultRows(form.StringGrid1), before);  // copying changes no cell
  }

  void contextMenuCopiesSelectionOrEverything() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    auto* copy = form.StringGrid1->findChild<QAction*>("CopyAction");
    auto* copy_all = form.StringGrid1->findChild<QAction*>("CopyAllAction");
    QVERIFY(copy && copy_all);
    QCOMPARE(copy->text(), QStringLiteral("Копировать"));
    QCOMPARE(copy_all->text(), QStringLiteral("Копировать всё"));
    // With ActionsContextMenu Qt builds the menu from the widget's own actions, so the action must
    // be in that list as well as be a child of the grid.
    QVERIFY(form.StringGrid1->actions().contains(copy));
    QCOMPARE(form.StringGrid1->contextMenuPolicy(), Qt::ActionsContextMenu);

    SelectRange(form.StringGrid1, 1, 1, 1, 1);
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
    // Only one cell is still selected here, so the full table below shows that this action ignores
    // the selection. Unlike a copied range, it includes the captions, a tab before each value.
    copy_all->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Поток воды через двигатель\t12.5\n"
                            "Время двигателя\t335.2\n"
                            "Коэффициент kl=\t0.00583090379008746\n"
                            "Коэффициент kn=\t9.77259475218659\n"
                            "Коэффициент kx=\t1.7667638483965"));
  }

  void screenReaderNames() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    QCOMPARE(AccessibleText(form.LabeledEdit1), QStringLiteral("Мощность объекта  КВТ номинал"));
    QCOMPARE(AccessibleText(form.LabeledEdit2), QStringLiteral("Перепад температуры на дизеле С"));
    QCOMPARE(AccessibleText(form.LabeledEdit3), QStringLiteral("Мощность объекта  КВТфакт"));
    QCOMPARE(AccessibleText(form.SpinEdit3), QStringLiteral("Группа"));
    // The spin control holds an inner line edit, a separate object for a screen reader, so it
    // needs the name too.
    QCOMPARE(AccessibleText(form.SpinEdit3->lineEdit()), QStringLiteral("Группа"));
    QCOMPARE(AccessibleText(form.BitBtn1), QStringLiteral("Close"));
    QCOMPARE(AccessibleText(form.Button1), QStringLiteral("Расчет"));
    QCOMPARE(AccessibleText(form.Label3), QStringLiteral("50 % Группа № 1"));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(form.StringGrid1);
    QVERIFY(grid && grid->tableInterface());
    for (int row = 1; row <= 5; ++row) {
      // cellAt takes the row first, Cell the column first: cellAt(2, 1) and Cell(1, 2) are the
      // same cell.
      QAccessibleInterface* cell = grid->tableInterface()->cellAt(row, 1);
      QVERIFY(cell);
      // The row's caption is the description and the number the name, so a reader can tell which
      // result a value belongs to.
      QCOMPARE(cell->text(QAccessible::Description), form.StringGrid1->Cell(0, row));
      QCOMPARE(cell->text(QAccessible::Name), form.StringGrid1->Cell(1, row));
    }
  }

  // A user without a mouse: Tab to the inputs, type, calculate with Space, change
  // the group with the arrow keys, copy with the keyboard, close with Alt+C.
  void everythingByKeyboard() {
    // Declared before the form, so it outlives it and is still there for the check at the end.
    FaultRecorder faults;
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    // Keys go to whichever widget has the focus, so these steps also test the tab order; a changed
    // order fails at the comparison below.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // Button1
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // LabeledEdit1
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);  // LabeledEdit2
    QCOMPARE(QApplication::focusWidget(), form.LabeledEdit2);
    // Selects the old text so that typing replaces it.
    QTest::keyClick(form.LabeledEdit2, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(form.LabeledEdit2, "12,5");
    QTest::keyClick(form.LabeledEdit2, Qt::Key_Backtab);
    QTest::keyClick(form.LabeledEdit1, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), form.Button1);
    QTest::keyClick(form.Button1, Qt::Key_Space);
    // The engine time follows the temperature drop: 335.2 for a drop of 10 becomes 335.2 × 1.25 =
    // 419 for 12.5. So the comma was read as a decimal mark.
    QCOMPARE(form.StringGrid1->Cell(1, 2), QStringLiteral("419"));

    form.SpinEdit3->setFocus(Qt::TabFocusReason);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Up);
    QCOMPARE(form.Label3->text(), QStringLiteral("80 % Группа № 2"));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);  // StringGrid1
    QCOMPARE(QApplication::focusWidget(), form.StringGrid1);
    // No range is selected beforehand: the test expects a grid reached by keyboard to copy its
    // first value.
    QTest::keyClick(form.StringGrid1, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), form.StringGrid1->Cell(1, 1));

    QTest::keyClick(form.StringGrid1, Qt::Key_C, Qt::AltModifier);
    // Closing may finish only in a later turn of the event loop, so the condition is polled rather
    // than checked once.
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(faults.messages.isEmpty());
  }

  // With the installed fonts no caption is cut off at the window's sizes.
  void noCaptionIsCutOff() {
    TBrinForm form;
    QVERIFY(ShowAndActivate(form));
    for (auto* edit : {form.LabeledEdit1, form.LabeledEdit2, form.LabeledEdit3}) {
      // sizeHint is the room the label's text needs in the current font; a smaller label would cut
      // it off.
      QVERIFY2(edit->label()->width() >= edit->label()->sizeHint().width(),
               qPrintable(edit->labelText()));
      QVERIFY2(edit->label()->height() >= edit->label()->sizeHint().height(),
               qPrintable(edit->labelText()));
    }
    for (auto* button : {static_cast<QAbstractButton*>(form.BitBtn1),
                         static_cast<QAbstractButton*>(form.Button1)}) {
      const QFontMetrics metrics(button->font());
      // The "&" marks the shortcut letter and is not drawn, so it is not measured. An icon adds
      // its width and a 4 pixel gap, and 8 pixels are left for the edges: 40 pixels of text with a
      // 16 pixel icon need 40 + 16 + 4 + 8 = 68.
      const int needed = metrics.horizontalAdvance(QString(button->text()).remove('&')) +
                         (button->icon().isNull() ? 0 : button->iconSize().width() + 4) + 8;
      QVERIFY2(needed <= button->width(), qPrintable(button->text()));
    }
    const QFontMetrics grid_metrics(form.StringGrid1->font());
    for (int row = 1; row <= 5; ++row) {
      const QString caption = form.StringGrid1->Cell(0, row);
      QVERIFY2(grid_metrics.horizontalAdvance(caption) + 4 <= form.StringGrid1->columnWidth(0),
               qPrintable(caption));
    }
    // The group caption never runs into the spin control beside it.
    for (int group = 1; group <= 6; ++group) {
      // A new form starts at group 1, so five clicks on the arrow visit groups 2 to 6.
      if (group > 1) ClickArrow(form.SpinEdit3, true);
      QCOMPARE(form.Label3->size(), form.Label3->sizeHint());
      // right() is the last pixel inside the label, so touching is allowed: a label at x 10 with
      // width 90 ends at 99 and passes beside a control at 100.
      QVERIFY2(form.Label3->geometry().right() < form.SpinEdit3->x(),
               qPrintable(form.Label3->text()));
    }
  }
};

// Supplies main with the application object that qApp refers to. The class has Q_OBJECT in a
// source file, so its moc output must be included below.
QTEST_MAIN(BrinExtrasTest)
#include "brin_extras_test.moc"
