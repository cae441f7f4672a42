// GroupsChart: the flow through the engine and the coefficient kn of the six load
// groups as bars, one panel each, every bar with its value written above it (below
// it when negative) exactly as the table shows it. A group whose calculation
// faulted before the value is drawn as a gap with a red cross on the base line.
//
// PaintGroupsChart draws the same picture on any painter (the widget, a PDF page);
// sizes are taken from the font, so it is sharp at every scale and resolution.
// Example: water circuit, defaults: the flow panel's bars read 12.5 20 17.5 22.5 25 10.
#pragma once

#include <QFont>
#include <QRectF>
#include <QWidget>

#include "window/all_groups.h"

class QPainter;

namespace window {

// Draws both panels into rect with font for every text.
void PaintGroupsChart(QPainter& painter, const QRectF& rect, const QFont& font,
                      const AllGroups& groups);

class GroupsChart : public QWidget {
  Q_OBJECT

 public:
  explicit GroupsChart(QWidget* parent = nullptr);

  void SetGroups(const AllGroups& groups);
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  AllGroups groups_;
};

}  // namespace window
