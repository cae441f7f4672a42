// StringGrid: copying a selected range or every row, from the keyboard and the
// context menu.
#include <QAction>
#include <QClipboard>
#include <QtTest>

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

  void SelectRange(int top, int left, int bottom, int right) {
    grid->clearSelection();
    grid->setRangeSelected(QTableWidgetSelectionRange(top, left, bottom, right), true);
  }
};

}  // namespace

class StringGridTest : public QObject {
  Q_OBJECT

 private slots:
  void copyPutsTheSelectedRangeAsTabSeparatedRows_data() {
    QTest::addColumn<int>("top");
    QTest::addColumn<int>("left");
    QTest::addColumn<int>("bottom");
    QTest::addColumn<int>("right");
    QTest::addColumn<QString>("copied");
    QTest::newRow("one value") << 2 << 1 << 2 << 1 << "335.2";
    QTest::newRow("values") << 1 << 1 << 3 << 1 << "12.5\n335.2\n0.005";
    QTest::newRow("with captions") << 4 << 0 << 5 << 1 << "kn=\t9.7\nkx=\t1.76";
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
};

QTEST_MAIN(StringGridTest)
#include "string_grid_test.moc"
