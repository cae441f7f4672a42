// The "&Close" button: the style's close icon, pixel for pixel at each size and
// state it is shown in, and a click closes the window it sits in.
#include "platform/close_button.h"

#include <QImage>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>

class CloseButtonTest : public QObject {
  Q_OBJECT

 private slots:
  // Five sizes in two modes give ten rows, each named after its size and mode.
  void iconIsTheStyles_data() {
    QTest::addColumn<int>("side");
    QTest::addColumn<QIcon::Mode>("mode");
    for (int side : {16, 24, 32, 64, 128}) {
      QTest::addRow("%d normal", side) << side << QIcon::Normal;
      QTest::addRow("%d disabled", side) << side << QIcon::Disabled;
    }
  }
  void iconIsTheStyles() {
    QFETCH(int, side);
    QFETCH(QIcon::Mode, mode);
    QWidget window;
    platform::CloseButton button(&window);
    // The expected icon comes from the button's own style, so the test holds whatever style is
    // running.
    const QIcon styles = button.style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, &button);
    const QImage shown = button.icon().pixmap(QSize(side, side), mode).toImage();
    const QImage expected = styles.pixmap(QSize(side, side), mode).toImage();
    // Two empty images would compare equal, so an icon that draws nothing must fail here.
    QVERIFY(!shown.isNull());
    QCOMPARE(shown.size(), expected.size());
    // Both are brought to one pixel format, since equal pictures stored in different formats could
    // otherwise differ.
    QCOMPARE(shown.convertToFormat(QImage::Format_ARGB32),
             expected.convertToFormat(QImage::Format_ARGB32));
  }

  void clickClosesItsWindow() {
    QWidget window;
    auto* button = new platform::CloseButton(&window);
    window.show();
    // The window must be on screen first, or the final check that it is hidden would prove
    // nothing.
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(button->text(), QStringLiteral("&Close"));
    QTest::mouseClick(button, Qt::LeftButton);
    QVERIFY(!window.isVisible());
  }
};

QTEST_MAIN(CloseButtonTest)
#include "close_button_test.moc"
