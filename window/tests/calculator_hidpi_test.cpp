// At a scale factor of 2 the window keeps its layout in device-independent
// pixels and draws at twice the density; so does the "Все группы" chart, not
// drawn at the normal density and blown up: a bar's edge is a step from the
// background to the bar's colour from one device pixel to the next, and the
// text has detail finer than a 2 x 2 block of device pixels.
#include <QtTest>

#include "brin_form.h"
#include "platform/application.h"
#include "testing/form_driver.h"
#include "window/groups_chart.h"
#include "window/groups_form.h"
#include "window/startup.h"

namespace {

const QColor kFlowBar(70, 120, 180);

// The first row of the image holding the flow panel's bar colour, and in it
// the left edge of the first bar: the pixel before must be the background and
// the bar start at once, with no blend between.
bool BarEdgeIsAStep(const QImage& image, QString& why) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 1; x < image.width(); ++x) {
      if (image.pixelColor(x, y) != kFlowBar) continue;
      const QColor before = image.pixelColor(x - 1, y);
      if (before == Qt::white) return true;
      why = QStringLiteral("at (%1, %2) the bar follows %3, not the white background")
                .arg(x)
                .arg(y)
                .arg(before.name());
      return false;
    }
  }
  why = QStringLiteral("no pixel of the bar colour");
  return false;
}

// Whether any two horizontally paired device pixels (2k, 2k + 1) differ: a
// picture blown up from the normal density has none.
bool HasDetailFinerThanTwoPixels(const QImage& image) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x + 1 < image.width(); x += 2) {
      if (image.pixel(x, y) != image.pixel(x + 1, y)) return true;
    }
  }
  return false;
}

}  // namespace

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

  // The window's own picture passes both checks; the same chart drawn at the
  // normal density and blown up, smoothly or pixel by pixel, fails one of them.
  void chartIsSharpAtScaleTwo() {
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    QTest::keyClick(&form, Qt::Key_G, Qt::ControlModifier);
    window::GroupsForm* groups = form.groupsForm();
    QVERIFY(groups && QTest::qWaitForWindowExposed(groups));
    auto* chart = groups->findChild<window::GroupsChart*>("GroupsChart");
    QVERIFY(chart);

    const QPixmap grabbed = chart->grab();
    QCOMPARE(grabbed.devicePixelRatio(), 2.0);
    QCOMPARE(grabbed.size(), 2 * chart->size());
    const QImage sharp = grabbed.toImage().convertToFormat(QImage::Format_RGB32);
    QString why;
    QVERIFY2(BarEdgeIsAStep(sharp, why), qPrintable(why));
    QVERIFY(HasDetailFinerThanTwoPixels(sharp));

    QImage normal(chart->size(), QImage::Format_RGB32);
    normal.setDevicePixelRatio(1);
    normal.fill(Qt::white);
    chart->render(&normal);
    const QImage smooth = normal.scaled(grabbed.size(), Qt::IgnoreAspectRatio,
                                        Qt::SmoothTransformation);
    QVERIFY(!BarEdgeIsAStep(smooth, why));
    const QImage blocky = normal.scaled(grabbed.size(), Qt::IgnoreAspectRatio,
                                        Qt::FastTransformation);
    QVERIFY(!HasDetailFinerThanTwoPixels(blocky));
  }
};

QTEST_MAIN(CalculatorHiDpiTest)
#include "calculator_hidpi_test.moc"
