// StringGrid: every cell settable whatever the order of its counts; the current
// cell and the selection kept among the value cells; copying a selected range or
// every row, from the keyboard and the context menu.
#include <QAccessible>
#include <QAction>
#include <QClipboard>
#include <QtTest>
#include <functional>

#include "platform/string_grid.h"

namespace {

// Two columns and seven rows like the calculator's: captions in the fixed
// column, values beside them in rows 1 to 5, row 6 empty.
struct Fixture {
  QWidget window;
  platform::StringGrid* grid = new platform::StringGrid(&window);

  Fixture() {
    grid->setColCount(2);
    grid->setGridRowCount(7);
    grid->setGeometry(0, 0, 320, 233);
    const char* const captions[] = {"Поток", "Время", "kl=", "kn=", "kx="};
    const char* const values[] = {"12.5", "335.2", "0.005", "9.7", "1.76"};
    for (int row = 1; row <= 5; ++row) {
      grid->SetCell(0, row, QString::fromUtf8(captions[row - 1]));
      grid->SetCell(1, row, QString::fromUtf8(values[row - 1]));
    }
    window.resize(340, 250);
    window.show();
    window.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&window));
  }

  QStringList Cells() const {
    QStringList cells;
    for (int row = 0; row < grid->rowCount(); ++row) {
      for (int column = 0; column < grid->columnCount(); ++column) cells << grid->Cell(column, row);
    }
    return cells;
  }

  QPoint CellCentre(int column, int row) const {
    return grid->visualRect(grid->model()->index(row, column)).center();
  }
  QPoint Current() const { return {grid->currentColumn(), grid->currentRow()}; }

  void SelectRange(int top, int left, int bottom, int right) {
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
  }
};

// Every cell takes a text and gives it back; only value cells are editable.
void ExpectEveryCellSettable(platform::StringGrid& grid) {
  QVERIFY(grid.rowCount() > 0 && grid.columnCount() > 0);
  for (int row = 0; row < grid.rowCount(); ++row) {
    for (int column = 0; column < grid.columnCount(); ++column) {
      const QString text = QString("%1,%2").arg(column).arg(row);
      grid.SetCell(column, row, text);
      QCOMPARE(grid.Cell(column, row), text);
      const Qt::ItemFlags flags = grid.model()->index(row, column).flags();
      QCOMPARE(bool(flags & Qt::ItemIsEditable), column >= 1 && row >= 1);
    }
  }
}

}  // namespace

class StringGridTest : public QObject {
  Q_OBJECT

 private slots:
  // The layout code sets the counts in the order its file lists them, through the
  // table's own setRowCount; none of the orders may leave a cell without its item.
  void everyCellSettableWhateverTheOrder_data() {
    using Step = std::function<void(platform::StringGrid&)>;
    const Step columns = [](platform::StringGrid& g) { g.setColCount(2); };
    const Step rows = [](platform::StringGrid& g) { g.setGridRowCount(7); };
    const Step table_rows = [](platform::StringGrid& g) { g.QTableWidget::setRowCount(7); };
    const Step fixed = [](platform::StringGrid& g) {
      g.setFixedCols(1);
      g.setFixedRows(1);
    };
    QTest::addColumn<QList<Step>>("steps");
    QTest::newRow("counts, then fixed") << QList<Step>{columns, rows, fixed};
    QTest::newRow("fixed, then counts") << QList<Step>{fixed, columns, rows};
    QTest::newRow("table's setRowCount last") << QList<Step>{columns, fixed, table_rows};
    QTest::newRow("rows before columns") << QList<Step>{fixed, table_rows, columns};
  }
  void everyCellSettableWhateverTheOrder() {
    using Step = std::function<void(platform::StringGrid&)>;
    QFETCH(QList<Step>, steps);
    platform::StringGrid grid;
    for (const Step& step : steps) step(grid);
    ExpectEveryCellSettable(grid);
    // Then later changes of either count, each through either interface.
    const QList<Step> later = {
        [](platform::StringGrid& g) { g.QTableWidget::setRowCount(9); },
        [](platform::StringGrid& g) { g.QTableWidget::setColumnCount(3); },
        [](platform::StringGrid& g) { g.setColCount(4); },
        [](platform::StringGrid& g) { g.setGridRowCount(10); },
    };
    for (const Step& change : later) {
      if (QTest::currentTestFailed()) return;
      change(grid);
      ExpectEveryCellSettable(grid);
    }
  }

  // From the first value cell no key reaches a caption; from the last row Down
  // and End stay in it.
  void keysNeverMakeACaptionCurrent_data() {
    QTest::addColumn<QPoint>("start");  // (column, row)
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QPoint>("current");
    const int none = Qt::NoModifier, ctrl = Qt::ControlModifier, shift = Qt::ShiftModifier;
    QTest::newRow("Left") << QPoint(1, 1) << int(Qt::Key_Left) << none << QPoint(1, 1);
    QTest::newRow("Home") << QPoint(1, 3) << int(Qt::Key_Home) << none << QPoint(1, 3);
    QTest::newRow("Up") << QPoint(1, 1) << int(Qt::Key_Up) << none << QPoint(1, 1);
    QTest::newRow("PageUp") << QPoint(1, 4) << int(Qt::Key_PageUp) << none << QPoint(1, 1);
    QTest::newRow("Ctrl+Home") << QPoint(1, 5) << int(Qt::Key_Home) << ctrl << QPoint(1, 1);
    QTest::newRow("Shift+Left") << QPoint(1, 2) << int(Qt::Key_Left) << shift << QPoint(1, 2);
    QTest::newRow("Down at the end") << QPoint(1, 6) << int(Qt::Key_Down) << none << QPoint(1, 6);
    QTest::newRow("Ctrl+End") << QPoint(1, 1) << int(Qt::Key_End) << ctrl << QPoint(1, 6);
  }
  void keysNeverMakeACaptionCurrent() {
    QFETCH(QPoint, start);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QPoint, current);
    Fixture f;
    f.grid->setFocus();
    f.grid->setCurrentCell(start.y(), start.x());
    QTest::keyClick(f.grid, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(f.Current(), current);
    for (const QModelIndex& index : f.grid->selectionModel()->selectedIndexes()) {
      QVERIFY(!f.grid->IsFixed(index.column(), index.row()));
    }
  }

  void captionsAreNeverCurrentNorSelected() {
    Fixture f;
    f.grid->setFocus();
    f.grid->setCurrentCell(1, 1);
    // A click on a row caption changes nothing.
    QTest::mouseClick(f.grid->viewport(), Qt::LeftButton, {}, f.CellCentre(0, 2));
    QCOMPARE(f.Current(), QPoint(1, 1));
    // A call asking for a fixed cell gets the nearest value cell.
    f.grid->setCurrentCell(0, 0);
    QCOMPARE(f.Current(), QPoint(1, 1));
    // A drag from a value into the captions selects values only.
    QTest::mousePress(f.grid->viewport(), Qt::LeftButton, {}, f.CellCentre(1, 3));
    QMouseEvent drag(QEvent::MouseMove, f.CellCentre(0, 1), f.grid->viewport()->mapToGlobal(
                         f.CellCentre(0, 1)), Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(f.grid->viewport(), &drag);
    QTest::mouseRelease(f.grid->viewport(), Qt::LeftButton, {}, f.CellCentre(0, 1));
    QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
    const QString dragged = QGuiApplication::clipboard()->text();
    QVERIFY2(dragged.endsWith(QStringLiteral("0.005")) && !dragged.contains(QStringLiteral("Поток")),
             qPrintable(dragged));
    // Select-all: value cells only.
    QTest::keyClick(f.grid, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("12.5\n335.2\n0.005\n9.7\n1.76\n"));
    QVERIFY(!f.grid->IsFixed(f.grid->currentColumn(), f.grid->currentRow()));
  }

  void copyPutsTheSelectedRangeAsTabSeparatedRows_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("copied");
    QTest::newRow("one value") << 2 << 1 << 2 << 1 << "335.2";
    QTest::newRow("values") << 1 << 1 << 3 << 1 << "12.5\n335.2\n0.005";
    // Captions are never selected: a range reaching into them keeps its values.
    QTest::newRow("into the captions") << 4 << 0 << 5 << 1 << "9.7\n1.76";
  }
  void copyPutsTheSelectedRangeAsTabSeparatedRows() {
    QFETCH(int, top);
    QFETCH(int, left);
    QFETCH(int, bottom);
    QFETCH(int, right);
    QFETCH(QString, copied);
    Fixture f;
    const QStringList before = f.Cells();
    f.SelectRange(top, left, bottom, right);
    f.grid->setFocus();
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(f.grid, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), copied);
    QCOMPARE(f.Cells(), before);  // copying changes no cell
  }

  void contextMenuCopiesSelectionOrEverything() {
    Fixture f;
    auto* copy = f.grid->findChild<QAction*>("CopyAction");
    auto* copy_all = f.grid->findChild<QAction*>("CopyAllAction");
    QVERIFY(copy && copy_all);
    QCOMPARE(copy->text(), QStringLiteral("Копировать"));
    QCOMPARE(copy_all->text(), QStringLiteral("Копировать всё"));
    QVERIFY(f.grid->actions().contains(copy));
    QCOMPARE(f.grid->contextMenuPolicy(), Qt::ActionsContextMenu);

    f.SelectRange(1, 1, 1, 1);
    copy->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("12.5"));
    copy_all->trigger();  // up to the last row holding text
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Поток\t12.5\nВремя\t335.2\nkl=\t0.005\nkn=\t9.7\nkx=\t1.76"));
  }

  // To a screen reader: columns described by what they hold (as set, else the
  // fixed row's text), rows by their captions; every cell a child in row order;
  // captions are row headers with no action, value cells offer "Toggle", which
  // selects the cell alone and clears it again. After a row count change the
  // table has the new rows.
  void screenReaderSeesCaptionsAndToggleableValues() {
    Fixture f;
    f.grid->SetColumnDescription(1, QStringLiteral("Значение"));
    f.grid->SetCell(0, 0, QStringLiteral("Величина"));
    QAccessibleInterface* grid = QAccessible::queryAccessibleInterface(f.grid);
    QVERIFY(grid);
    QAccessibleTableInterface* table = grid->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->rowCount(), 7);
    QCOMPARE(table->columnDescription(0), QStringLiteral("Величина"));
    QCOMPARE(table->columnDescription(1), QStringLiteral("Значение"));
    QStringList rows;
    for (int row = 0; row < 7; ++row) rows << table->rowDescription(row);
    QCOMPARE(rows, QStringList({"Величина", "Поток", "Время", "kl=", "kn=", "kx=", ""}));

    QCOMPARE(grid->childCount(), 14);
    for (int index = 0; index < grid->childCount(); ++index) {
      QAccessibleInterface* cell = grid->child(index);
      QVERIFY(cell && cell->tableCellInterface());
      const int row = index / 2, column = index % 2;
      QCOMPARE(cell->tableCellInterface()->rowIndex(), row);
      QCOMPARE(cell->tableCellInterface()->columnIndex(), column);
      QCOMPARE(cell, table->cellAt(row, column));
      QCOMPARE(grid->indexOfChild(cell), index);
      QCOMPARE(cell->parent(), grid);
      QCOMPARE(cell->text(QAccessible::Name), f.grid->Cell(column, row));
      const bool value = !f.grid->IsFixed(column, row);
      QCOMPARE(cell->actionInterface() != nullptr, value);
      QCOMPARE(bool(cell->state().selectable), value);
      if (value) {
        QCOMPARE(cell->role(), QAccessible::Cell);
        QCOMPARE(cell->actionInterface()->actionNames(),
                 QStringList{QAccessibleActionInterface::toggleAction()});
        QCOMPARE(cell->text(QAccessible::Description), f.grid->Cell(0, row));
        QCOMPARE(cell->tableCellInterface()->rowHeaderCells(),
                 QList<QAccessibleInterface*>{table->cellAt(row, 0)});
      } else if (column == 0 && row > 0) {
        QCOMPARE(cell->role(), QAccessible::RowHeader);
      }
    }

    QAccessibleInterface* kl = table->cellAt(3, 1);
    kl->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(f.grid->SelectedText(), QStringLiteral("0.005"));
    QVERIFY(kl->tableCellInterface()->isSelected());
    QCOMPARE(table->selectedCellCount(), 1);
    kl->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    QCOMPARE(f.grid->SelectedText(), QString());

    f.grid->setGridRowCount(9);
    f.grid->SetCell(0, 8, QStringLiteral("new"));
    QCOMPARE(table->rowCount(), 9);
    QCOMPARE(grid->childCount(), 18);
    QCOMPARE(table->rowDescription(8), QStringLiteral("new"));
    QVERIFY(table->cellAt(8, 1) && table->cellAt(8, 1)->actionInterface());
    QVERIFY(!table->cellAt(9, 1));
  }
};

QTEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
