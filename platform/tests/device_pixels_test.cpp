/*
 * Checks which scale factors count as fractional and how a logical rectangle lands on device
 * pixels. The painting test draws through PaintOnDevicePixels into an image with a 1.25 ratio,
 * then reads single pixels on both sides of each edge.
 */
#include "platform/device_pixels.h"

#include <QtTest>

class DevicePixelsTest : public QObject {
  Q_OBJECT

 private slots:
  void scalesThatAreFractional() {
    QVERIFY(platform::IsFractionalScale(1.25));
    QVERIFY(platform::IsFractionalScale(1.5));
    QVERIFY(!platform::IsFractionalScale(1));
    QVERIFY(!platform::IsFractionalScale(2));
  }

  // The header's example: a widget whose origin is at device pixel (352.5, 10) on
  // a 1.25 screen paints QRect(0, 0, 15, 22) on device pixels 353..370 and 10..37.
  void paintsTheRoundedDevicePixelsOneToOne() {
    QImage image(400, 60, QImage::Format_RGB32);
    image.fill(Qt::white);
    image.setDevicePixelRatio(1.25);
    QRect given;
    {
      QPainter painter(&image);
      // The origin becomes 282 * 1.25 = 352.5 and 8 * 1.25 = 10. The far edges are 297 * 1.25 =
      // 371.25 and 30 * 1.25 = 37.5; rounded, the area spans 353 to 371 and 10 to 38, hence 18 by
      // 28.
      painter.translate(282, 8);
      QCOMPARE(platform::DevicePixelsOf(painter, QRect(0, 0, 15, 22)), QRect(353, 10, 18, 28));
      platform::PaintOnDevicePixels(painter, QRect(0, 0, 15, 22),
                                    [&](QPainter& device, const QRect& area) {
                                      given = area;
                                      device.fillRect(area, Qt::black);
                                      // area.right() is 17, so the red dot lands at (353 + 17, 10
                                      // + 5) = (370, 15).
                                      device.fillRect(area.right(), 5, 1, 1, Qt::red);
                                    });
    }
    QCOMPARE(given, QRect(0, 0, 18, 28));
    const auto at = [&](int x, int y) { return QColor(image.pixel(x, y)); };
    QCOMPARE(at(352, 20), QColor(Qt::white));
    QCOMPARE(at(353, 20), QColor(Qt::black));
    QCOMPARE(at(369, 20), QColor(Qt::black));
    QCOMPARE(at(370, 15), QColor(Qt::red));  // the last column, exactly one pixel
    QCOMPARE(at(371, 20), QColor(Qt::white));
    QCOMPARE(at(360, 9), QColor(Qt::white));
    QCOMPARE(at(360, 10), QColor(Qt::black));
    QCOMPARE(at(360, 37), QColor(Qt::black));
    QCOMPARE(at(360, 38), QColor(Qt::white));
  }
};

QTEST_MAIN(DevicePixelsTest)
#include "device_pixels_test.moc"
