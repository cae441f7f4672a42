// At a scale factor above 1 (2, and the fractional 1.25, 1.5 and 1.75 of many
// laptops) the window keeps its layout in device-independent pixels, draws at the
// scaled density, and every control's frame stays whole. At 2 the "Все группы"
// chart is not drawn at the normal density and blown up either: a bar's edge is a
// step from the background to the bar's colour from one device pixel to the next,
// and the text has detail finer than a 2 x 2 block of device pixels.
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

// The device pixels a control covers in a grab of its window: its edges rounded
// to the nearest pixel boundary.
QRect DeviceRect(const QWidget& control, qreal scale) {
  const QRect logical(control.mapTo(control.window(), QPoint(0, 0)), control.size());
  const auto boundary = [scale](int edge) { return qFloor(edge * scale + 0.5); };
  const int left = boundary(logical.left()), top = boundary(logical.top());
  return QRect(left, top, boundary(logical.left() + logical.width()) - left,
               boundary(logical.top() + logical.height()) - top);
}

// Whether one of the `depth` outermost lines of pixels along an edge of `pixels`
// (`step` walks along the edge, `inward` leads into the control) is a frame line:
// darker than the window along its whole length, corners left out. A frame drawn
// in a pale shade of the window's grey counts; white cells or the window's own
// colour showing through do not.
bool HasFrameLine(const QImage& picture, QPoint from, QPoint step, QPoint inward, int length,
                  int depth, int corner, QRgb window) {
  for (int line = 0; line < depth; ++line) {
    bool whole = true;
    for (int i = corner; whole && i < length - corner; ++i) {
      whole = qGray(picture.pixel(from + line * inward + i * step)) < qGray(window) - 16;
    }
    if (whole) return true;
  }
  return false;
}

}  // namespace

class CalculatorHiDpiTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase() {
    bool ok = false;
    scale_ = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble(&ok);
    QVERIFY2(ok && scale_ > 1, "run with QT_SCALE_FACTOR above 1");
    platform::InitialiseApplication(*qApp);
    window::FollowLocaleSeparator();
  }

  void layoutStaysInDeviceIndependentPixels() {
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    QCOMPARE(form.devicePixelRatio(), scale_);
    QTRY_COMPARE(form.frameGeometry(), QRect(92, 108, 735, 375));
    QCOMPARE(form.Button1->geometry(), QRect(16, 192, 75, 25));
    QCOMPARE(form.StringGrid1->geometry(), QRect(232, 56, 320, 233));
    QCOMPARE(form.StringGrid1->columnWidth(1), 150);
    QCOMPARE(form.SpinEdit3->geometry(), QRect(280, 8, 17, 22));
    QCOMPARE(form.LabeledEdit1->label()->y() + form.LabeledEdit1->label()->height() + 3, 48);
    QCOMPARE(form.font().pixelSize(), 11);
  }

  void drawsAtTheScaledDensity() {
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    const QPixmap picture = form.grab();
    QCOMPARE(picture.devicePixelRatio(), scale_);
    QCOMPARE(picture.size(), QSize(qCeil(scale_ * form.width()), qCeil(scale_ * form.height())));
    // The close glyph has a picture drawn for the higher density, not a blown-up one.
    const QSize icon = form.BitBtn1->iconSize();
    const QPixmap glyph = form.BitBtn1->icon().pixmap(icon, scale_);
    QCOMPARE(glyph.devicePixelRatio(), scale_);
    QVERIFY(glyph.width() >= qFloor(scale_ * icon.width()));
  }

  // The right and bottom edges are where rounding to device pixels loses a frame
  // line (the grid's right edge was gone at 1.25 and 1.5, the spin's at 1.25):
  // each must be one line of the frame's colour along its whole length.
  void framesAreWhole_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"StringGrid1", "SpinEdit3", "LabeledEdit1", "LabeledEdit2",
                             "LabeledEdit3", "Button1", "BitBtn1"}) {
      QTest::newRow(name) << QString::fromLatin1(name);
    }
  }

  void framesAreWhole() {
    QFETCH(QString, control);
    TBrinForm form;
    QVERIFY(testing_support::ShowAndActivate(form));
    const QImage picture = form.grab().toImage();
    const QRgb background = picture.pixel(1, 1);  // the window's own colour
    const QWidget* widget = form.findChild<QWidget*>(control);
    QVERIFY(widget);
    const QRect pixels = DeviceRect(*widget, scale_);
    QVERIFY(picture.rect().contains(pixels));
    // The style may leave the outermost pixel empty and draw just inside it, and
    // rounds the corners of some controls.
    const int depth = qCeil(scale_), corner = qCeil(4 * scale_);
    QVERIFY2(HasFrameLine(picture, pixels.topRight(), QPoint(0, 1), QPoint(-1, 0), pixels.height(),
                          depth, corner, background),
             "no right edge");
    QVERIFY2(HasFrameLine(picture, pixels.bottomLeft(), QPoint(1, 0), QPoint(0, -1), pixels.width(),
                          depth, corner, background),
             "no bottom edge");
  }

  // The window's own picture passes both checks; the same chart drawn at the
  // normal density and blown up, smoothly or pixel by pixel, fails one of them.
  void chartIsSharpAtScaleTwo() {
    if (scale_ != 2) QSKIP("the chart's checks are made at a scale of 2");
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
    const QImage smooth =
        normal.scaled(grabbed.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    QVERIFY(!BarEdgeIsAStep(smooth, why));
    const QImage blocky =
        normal.scaled(grabbed.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
    QVERIFY(!HasDetailFinerThanTwoPixels(blocky));
  }

 private:
  qreal scale_ = 1;
};

QTEST_MAIN(CalculatorHiDpiTest)
#include "calculator_hidpi_test.moc"
