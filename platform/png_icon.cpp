/*
 * Builds a QIcon whose engine keeps a list of PNG files sorted by size and loads one when a
 * request first needs it. paint() turns its rectangle into device pixels and goes through
 * pixmap(), which has Pick() choose an entry and Read() load or reuse its image, then scales it
 * and applies the style's look for the mode. What was read stays in the entry, and clone() copies
 * the entries with it. The returned QIcon owns the engine.
 */
#include "platform/png_icon.h"

#include <QApplication>
#include <QIconEngine>
#include <QImageReader>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <algorithm>
#include <memory>

namespace platform {
namespace {

class PngIconEngine : public QIconEngine {
 public:
  explicit PngIconEngine(QList<PngIconFile> files) {
    std::sort(files.begin(), files.end(),
              [](const PngIconFile& a, const PngIconFile& b) { return a.size < b.size; });
    for (PngIconFile& file : files) entries_.append({std::move(file), QPixmap(), false});
  }

  QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override {
    if (entries_.isEmpty() || size.isEmpty()) return QPixmap();
    QPixmap pixmap = Read(Pick(std::max(size.width(), size.height())));
    if (pixmap.isNull()) return pixmap;
    if (pixmap.size() != size) {
      pixmap = pixmap.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    // The generated look needs a widget style, which only a QApplication has; under another
    // application object the normal image is returned.
    if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QStyleOption option;
      option.palette = QApplication::palette();
      pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
    }
    return pixmap;
  }

  void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
             QIcon::State state) override {
    const qreal ratio = painter->device() ? painter->device()->devicePixelRatio() : 1.0;
    QPixmap shown = pixmap(rect.size() * ratio, mode, state);
    shown.setDevicePixelRatio(ratio);
    painter->drawPixmap(rect, shown);
  }

  QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
    if (entries_.isEmpty()) return QSize();
    const int largest = entries_.back().file.size;
    return size.boundedTo(QSize(largest, largest));
  }

  QList<QSize> availableSizes(QIcon::Mode, QIcon::State) override {
    QList<QSize> sizes;
    for (const Entry& entry : entries_) sizes.append(QSize(entry.file.size, entry.file.size));
    return sizes;
  }

  bool isNull() override { return entries_.isEmpty(); }
  QIconEngine* clone() const override { return new PngIconEngine(*this); }
  QString key() const override { return QStringLiteral("PngIconEngine"); }

 private:
  struct Entry {
    PngIconFile file;
    QPixmap pixmap;
    bool read;
  };

  Entry& Pick(int side) {
    // Relies on the ascending sort and on a list that is not empty, which pixmap() checks. With
    // files of 16, 32 and 48, side 20 gives 32 and side 64 gives 48.
    for (Entry& entry : entries_) {
      if (entry.file.size >= side) return entry;
    }
    return entries_.back();
  }

  static QPixmap Read(Entry& entry) {
    if (!entry.read) {
      // Set before reading, so a file that fails is not tried again and its pixmap stays null.
      entry.read = true;
      QImageReader reader(entry.file.path, "png");
      reader.setAutoDetectImageFormat(false);
      entry.pixmap = QPixmap::fromImage(reader.read());
    }
    return entry.pixmap;
  }

  QList<Entry> entries_;
};

}  // namespace

QIcon PngIcon(const QList<PngIconFile>& files) { return QIcon(new PngIconEngine(files)); }

}  // namespace platform
