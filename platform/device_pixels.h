// Painting on whole device pixels. At a fractional scale factor (1.25, 1.5) a
// style's one-pixel line drawn along a widget's last logical column lands on a
// device pixel that the widget shares with something painted later (a child, a
// fill) or is cut off by rounding, and the edge vanishes.
//
// PaintOnDevicePixels(painter, area, paint) finds the device pixels that lie
// within `area` (logical coordinates of the painter's widget; its edges rounded
// to the nearest pixel boundary, as Qt rounds the places and fills of child
// widgets), lets `paint` draw them at a ratio of 1 (one unit one device pixel, so
// the style's lines are whole pixels), and puts the result in place pixel for
// pixel. `paint` gets the painter and the rectangle at (0, 0) to draw in.
//
// Example: on a 1.25 screen, for a widget whose origin is at device pixel
// (352.5, 10), area QRect(0, 0, 15, 22) covers device pixels 353 to 370 across
// (352.5 and 371.25 rounded) and 10 to 37 down: `paint` gets QRect(0, 0, 18, 28).
#pragma once

#include <QPainter>
#include <QRect>
#include <functional>

namespace platform {

// True for a scale factor that is not a whole number.
bool IsFractionalScale(qreal scale);

// The device pixels `area` covers, with the painter's transform (see above).
QRect DevicePixelsOf(const QPainter& painter, const QRect& area);

void PaintOnDevicePixels(QPainter& painter, const QRect& area,
                         const std::function<void(QPainter&, const QRect&)>& paint);

}  // namespace platform
