// At a scale factor of 2 the window keeps its layout in device-independent
// pixels and draws at twice the density.
#include <QtTest>

#include "brin_form.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/startup.h"

class CalculatorHiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    QCOMPARE(qgetenv("QT_SCALE_FACTOR"), QByteArray("2"));
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void layoutStaysInDeviceIndependentPixels() {
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    QCOMPARE(form.devicePixelRatio(), 2.0);
    QTRY_COMPARE(form.frameGeometry(), QRect(92, 108, 735, 375));
    QCOMPARE(form.Button1->geometry(), QRect(16, 192, 75, 25));
    QCOMPARE(form.StringGrid1->geometry(), QRect(232, 56, 320, 233));
    QCOMPARE(form.StringGrid1->columnWidth(1), 150);
    QCOMPARE(form.SpinEdit3->geometry(), QRect(280, 8, 17, 22));
    QCOMPARE(form.LabeledEdit1->label()->y() + form.LabeledEdit1->label()->height() + 3, 48);
    QCOMPARE(form.font().pixelSize(), 11);
  }

  void drawsAtTwiceTheDensity() {
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    const QPixmap picture = form.grab();
    QCOMPARE(picture.devicePixelRatio(), 2.0);
    QCOMPARE(picture.size(), QSize(2 * form.width(), 2 * form.height()));
    // The close glyph has a picture drawn for the higher density, not a blown-up one.
    const QSize icon = form.BitBtn1->iconSize();
    const QPixmap glyph = form.BitBtn1->icon().pixmap(icon, 2.0);
    QCOMPARE(glyph.devicePixelRatio(), 2.0);
    QVERIFY(glyph.width() >= 2 * icon.width());
  }
};

QTEST_MAIN(CalculatorHiDpiTest)
#include "calculator_hidpi_test.moc"
