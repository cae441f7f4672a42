#include "platform/device_pixels.h"

#include <QImage>
#include <QTransform>
#include <cmath>

namespace platform {

bool IsFractionalScale(qreal scale) { return scale != std::floor(scale); }

QRect DevicePixelsOf(const QPainter& painter, const QRect& area) {
  const QRectF device = painter.deviceTransform().mapRect(QRectF(area));
  // An edge at 1.5 starts at pixel 2; one at 478.5 ends after pixel 478.
  const auto boundary = [](qreal edge) { return int(std::floor(edge + 0.5)); };
  const int left = boundary(device.left()), top = boundary(device.top());
  return QRect(left, top, boundary(device.right()) - left, boundary(device.bottom()) - top);
}

void PaintOnDevicePixels(QPainter& painter, const QRect& area,
                         const std::function<void(QPainter&, const QRect&)>& paint) {
  const QRect pixels = DevicePixelsOf(painter, area);
  if (pixels.isEmpty()) return;
  // Drawn apart at a ratio of 1: some of the style's helpers scale by the
  // device's own ratio, which would undo a transform set on this painter.
  QImage image(pixels.size(), QImage::Format_ARGB32_Premultiplied);
  image.setDevicePixelRatio(1);
  image.fill(Qt::transparent);
  {
    QPainter apart(&image);
    paint(apart, QRect(QPoint(0, 0), pixels.size()));
  }
  // This world transform followed by the device's own maps a point p to
  // p + pixels.topLeft() in device pixels.
  painter.save();
  painter.setWorldTransform(QTransform::fromTranslate(pixels.left(), pixels.top()) *
                            painter.deviceTransform().inverted() * painter.worldTransform());
  painter.drawImage(QPoint(0, 0), image);
  painter.restore();
}

}  // namespace platform
