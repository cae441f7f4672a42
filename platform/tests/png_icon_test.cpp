// The lazily read PNG icon: which file serves which size, that nothing is read
// before a size is asked for, and that a missing or broken file gives an empty
// pixmap instead of a fault.
#include "platform/png_icon.h"

#include <QImage>
#include <QPixmap>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A square PNG of the given side, filled with a colour that names it.
QString WritePng(const QTemporaryDir& dir, int side, QColor colour) {
  QImage image(side, side, QImage::Format_ARGB32);
  image.fill(colour);
  const QString path = dir.filePath(QStringLiteral("icon-%1.png").arg(side));
  if (!image.save(path, "png")) return QString();
  return path;
}

QColor CentreColour(const QPixmap& pixmap) {
  return pixmap.toImage().pixelColor(pixmap.width() / 2, pixmap.height() / 2);
}

}  // namespace

class PngIconTest : public QObject {
  Q_OBJECT

 private slots:
  void servesEachSizeFromTheRightFile_data() {
    QTest::addColumn<int>("asked");
    QTest::addColumn<QColor>("source");
    QTest::newRow("exact small") << 16 << QColor(Qt::red);
    QTest::newRow("between: the next larger, scaled down") << 20 << QColor(Qt::green);
    QTest::newRow("exact large") << 32 << QColor(Qt::green);
    QTest::newRow("above all: the largest, scaled up") << 100 << QColor(Qt::green);
    QTest::newRow("below all") << 8 << QColor(Qt::red);
  }
  void servesEachSizeFromTheRightFile() {
    QFETCH(int, asked);
    QFETCH(QColor, source);
    QTemporaryDir dir;
    const QIcon icon = platform::PngIcon(
        {{32, WritePng(dir, 32, Qt::green)}, {16, WritePng(dir, 16, Qt::red)}});
    QCOMPARE(icon.availableSizes(), (QList<QSize>{{16, 16}, {32, 32}}));
    const QPixmap pixmap = icon.pixmap(QSize(asked, asked));
    QCOMPARE(pixmap.size(), QSize(asked, asked));
    QCOMPARE(CentreColour(pixmap), source);
  }

  // A file is opened only when its size is first wanted, and then kept.
  void readsOnlyWhenAskedAndKeeps() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("late.png"));
    const QIcon icon = platform::PngIcon({{16, path}});
    QVERIFY(!icon.isNull());
    QImage image(16, 16, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    QVERIFY(image.save(path, "png"));
    QCOMPARE(CentreColour(icon.pixmap(QSize(16, 16))), QColor(Qt::blue));
    QVERIFY(QFile::remove(path));
    QCOMPARE(CentreColour(icon.pixmap(QSize(16, 16))), QColor(Qt::blue));
  }

  void missingOrBrokenFilesGiveNothing() {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("broken.png"));
    QFile file(broken);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("not a picture");
    file.close();
    const QIcon icon = platform::PngIcon({{16, dir.filePath(QStringLiteral("none.png"))},
                                          {32, broken}});
    QVERIFY(icon.pixmap(QSize(16, 16)).isNull());
    QVERIFY(icon.pixmap(QSize(32, 32)).isNull());
    QVERIFY(platform::PngIcon({}).isNull());
    QVERIFY(platform::PngIcon({}).pixmap(QSize(16, 16)).isNull());
  }

  // A disabled button's icon is the style's greyed version of the same file.
  void otherModesAreDerivedFromTheFile() {
    QTemporaryDir dir;
    const QIcon icon = platform::PngIcon({{16, WritePng(dir, 16, Qt::red)}});
    const QPixmap disabled = icon.pixmap(QSize(16, 16), QIcon::Disabled);
    QCOMPARE(disabled.size(), QSize(16, 16));
    QVERIFY(CentreColour(disabled) != QColor(Qt::red));
  }
};

QTEST_MAIN(PngIconTest)
#include "png_icon_test.moc"
