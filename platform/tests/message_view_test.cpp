// MessageView: a message of any length shown whole in rows of fixed width, at a
// size that does not grow with the text, selectable and copied without row breaks.
#include <QClipboard>
#include <QtTest>

#include "platform/message_view.h"

// Builds views over texts of chosen lengths and compares their size hints, then selects and copies
// with key and mouse events sent to a shown view. The results are compared with the original
// string, so a break added for display would show up as a difference.
class MessageViewTest : public QObject {
  Q_OBJECT

 private slots:
  void sizeStopsGrowingAfterTheVisibleRows() {
    const int row = platform::MessageView::kRowLength;
    const int rows = platform::MessageView::kVisibleRows;
    const platform::MessageView one_row(QString(row, QLatin1Char('7')));
    // One character past a full row is the shortest text that needs a second row.
    const platform::MessageView two_rows(QString(row + 1, QLatin1Char('7')));
    const platform::MessageView full(QString(row * rows, QLatin1Char('7')));
    // 16 << 20 is 16777216 characters. The height must equal that of a view whose visible rows are
    // just full, while text() still returns the whole length.
    const platform::MessageView huge(QString(16 << 20, QLatin1Char('7')));
    QVERIFY(two_rows.sizeHint().height() > one_row.sizeHint().height());
    QCOMPARE(huge.sizeHint().height(), full.sizeHint().height());
    QVERIFY(huge.sizeHint().width() <= 800);
    QCOMPARE(huge.text().size(), qsizetype{16 << 20});
  }

  void keyboardSelectsAndCopiesTheWholeText() {
    const QString text = "'00" + QString(1000, QLatin1Char('9')) + ".00' is not a valid value.";
    platform::MessageView view(text);
    view.show();
    view.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&view));
    QVERIFY(view.selectedText().isEmpty());
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(view.selectedText(), text);
    // Emptied first, so that text left from an earlier copy cannot satisfy the comparison.
    QGuiApplication::clipboard()->clear();
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);  // no row breaks added
  }

  void mouseDragSelectsPartOfARow() {
    platform::MessageView view(QStringLiteral("0123456789"));
    view.resize(view.sizeHint());
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));
    QWidget* viewport = view.viewport();
    const int y = viewport->height() / 2;
    // Mouse events go to the viewport, where a scroll area receives them. The drag runs from near
    // the left edge to the last pixel column, so it takes in all ten digits.
    QTest::mousePress(viewport, Qt::LeftButton, {}, QPoint(2, y));
    QTest::mouseMove(viewport, QPoint(viewport->width() - 1, y));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(viewport->width() - 1, y));
    QCOMPARE(view.selectedText(), QStringLiteral("0123456789"));
  }
};

QTEST_MAIN(MessageViewTest)
#include "message_view_test.moc"
