#include "window/groups_chart.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "window/calculator_form.h"

namespace window {
namespace {

struct Series {
  int column;  // the table column whose texts are written on the bars
  std::optional<double> GroupFigures::*value;
  QColor color;
};

const Series kSeries[2] = {
    {1, &GroupFigures::flow, QColor(70, 120, 180)},
    {4, &GroupFigures::kn, QColor(205, 120, 50)},
};

// The chart is never so narrow that a value text must shrink below this share
// of the font to fit its group's slot.
constexpr double kLeastReadableScale = 0.8;

// Draws text centred horizontally on x with its top at y, shrunk to fit width.
void DrawFitted(QPainter& painter, const QFont& font, const QString& text, double x, double y,
                double width, const QPaintDevice* device) {
  QFont fitted = font;
  const double advance = QFontMetricsF(font, device).horizontalAdvance(text);
  if (advance > width && advance > 0) {
    const double scale = std::max(0.6, width / advance);
    fitted.setPointSizeF(font.pointSizeF() > 0 ? font.pointSizeF() * scale : -1);
    if (font.pixelSize() > 0) fitted.setPixelSize(std::max(1, int(font.pixelSize() * scale)));
  }
  const QFontMetricsF metrics(fitted, device);
  const double w = metrics.horizontalAdvance(text);
  painter.setFont(fitted);
  painter.drawText(QPointF(x - w / 2, y + metrics.ascent()), text);
}

void PaintPanel(QPainter& painter, const QRectF& rect, const QFont& font, const AllGroups& groups,
                const Series& series, const QString& title) {
  const QPaintDevice* device = painter.device();
  const QFontMetricsF metrics(font, device);
  const double line = metrics.height();
  const double pad = std::round(line * 0.3);

  painter.setFont(font);
  painter.setPen(Qt::black);
  painter.drawText(QPointF(rect.left() + pad, rect.top() + metrics.ascent()), title);

  double highest = 0, lowest = 0;
  for (const GroupFigures& group : groups) {
    if (const auto& value = group.*series.value) {
      if (std::isfinite(*value)) {
        highest = std::max(highest, *value);
        lowest = std::min(lowest, *value);
      }
    }
  }
  // Plot area: below the title, above the group numbers, with a line of room for
  // the value texts above the bars, and below them only where a bar goes down
  // (otherwise just room for a gap's mark on the base line).
  const double top = rect.top() + line + pad + line;
  const double bottom = rect.bottom() - line - pad - (lowest < 0 ? line : std::round(line * 0.5));
  if (bottom <= top) return;
  const double span = highest - lowest;
  const double base =
      span > 0 ? std::round(top + (bottom - top) * highest / span) : std::round(bottom);
  const double slot = (rect.width() - 2 * pad) / groups.size();
  const double bar_width = std::round(slot * 0.5);

  painter.setPen(QPen(Qt::darkGray, 0));
  painter.drawLine(QPointF(rect.left() + pad, base), QPointF(rect.right() - pad, base));
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupFigures& group = groups[i];
    const double centre = rect.left() + pad + slot * (double(i) + 0.5);
    painter.setPen(Qt::black);
    DrawFitted(painter, font, QStringLiteral("№ %1").arg(i + 1), centre, rect.bottom() - line,
               slot, device);
    const auto& value = group.*series.value;
    if (!value || !std::isfinite(*value)) {
      // A gap with a mark: the calculation stopped before this value.
      const double arm = std::round(line * 0.35);
      painter.setPen(QPen(QColor(200, 30, 30), std::max(1.0, std::round(line * 0.12))));
      painter.drawLine(QPointF(centre - arm, base - arm), QPointF(centre + arm, base + arm));
      painter.drawLine(QPointF(centre - arm, base + arm), QPointF(centre + arm, base - arm));
      continue;
    }
    const double height = span > 0 ? std::round((bottom - top) * std::abs(*value) / span) : 0;
    const double left = std::round(centre - bar_width / 2);
    const QRectF bar = *value >= 0 ? QRectF(left, base - height, bar_width, height)
                                   : QRectF(left, base, bar_width, height);
    painter.fillRect(bar, series.color);
    painter.setPen(Qt::black);
    const QString text = CellText(group, series.column);
    const double text_top = *value >= 0 ? bar.top() - line : bar.bottom();
    DrawFitted(painter, font, text, centre, text_top, slot - pad, device);
  }
}

}  // namespace

void PaintGroupsChart(QPainter& painter, const QRectF& rect, const QFont& font,
                      const AllGroups& groups) {
  painter.save();
  const double gap = std::round(QFontMetricsF(font, painter.device()).height() * 0.5);
  const double half = std::floor((rect.height() - gap) / 2);
  const QRectF first(rect.left(), rect.top(), rect.width(), half);
  const QRectF second(rect.left(), rect.top() + half + gap, rect.width(), half);
  PaintPanel(painter, first, font, groups, kSeries[0], QString::fromUtf8(kRowCaptions[0]));
  PaintPanel(painter, second, font, groups, kSeries[1], QString::fromUtf8(kRowCaptions[3]));
  painter.restore();
}

GroupsChart::GroupsChart(QWidget* parent) : QWidget(parent) {
  setObjectName("GroupsChart");
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
}

void GroupsChart::SetGroups(const AllGroups& groups) {
  groups_ = groups;
  updateGeometry();  // the narrowest width follows the texts
  update();
}

QSize GroupsChart::sizeHint() const {
  const int line = fontMetrics().height();
  return QSize(line * 50, line * 24);
}

// Wide enough for every group's slot to hold its value texts, each in the slot
// less its padding, shrunk no further than kLeastReadableScale.
QSize GroupsChart::minimumSizeHint() const {
  const QFontMetricsF metrics(font(), this);
  const double line = metrics.height();
  const double pad = std::round(line * 0.3);
  double text = 0;
  for (const Series& series : kSeries) {
    for (const GroupFigures& group : groups_) {
      const auto& value = group.*series.value;
      if (!value || !std::isfinite(*value)) continue;  // drawn as a mark, no text
      text = std::max(text, metrics.horizontalAdvance(CellText(group, series.column)));
    }
  }
  const double slot = text * kLeastReadableScale + 2 * pad;
  const int width = int(std::ceil(2 * pad + slot * double(groups_.size())));
  return QSize(std::max(int(line * 24), width), int(line * 12));
}

void GroupsChart::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  PaintGroupsChart(painter, QRectF(rect()), font(), groups_);
}

}  // namespace window
