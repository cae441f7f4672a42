/*
 * Shows a long text as rows of kRowLength characters each, cut by position alone, so a row and its
 * text are found by arithmetic instead of a layout pass. The constructor measures the font once,
 * and painting, sizing and mouse hits all work from that cell width and line height. The scroll
 * bar counts rows, and its value is the first row painted. The selection is a pair of offsets into
 * the text, anchor_ and cursor_, which mouse and keys set and which painting and copying read.
 */
#include "platform/message_view.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QtMath>
#include <algorithm>

namespace platform {

MessageView::MessageView(const QString& text, QWidget* parent)
    : QAbstractScrollArea(parent), text_(text) {
  setObjectName("FaultText");
  QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  fixed.setStyleHint(QFont::Monospace);
  viewport()->setFont(fixed);
  const QFontMetricsF metrics(fixed);
  // Averaged over a full row, so a fractional character width does not add up to a visible drift
  // at the row's end. The floor of 1 matters because OffsetAt divides by it.
  advance_ = std::max<qreal>(1, metrics.horizontalAdvance(QString(kRowLength, QLatin1Char('0'))) /
                                    kRowLength);
  line_height_ = std::max(1, qCeil(metrics.lineSpacing()));
  setFocusPolicy(Qt::StrongFocus);
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  viewport()->setCursor(Qt::IBeamCursor);
  setAccessibleName(QStringLiteral("Сообщение"));
  setAccessibleDescription(text_.left(256));

  auto* copy_action = new QAction(QStringLiteral("Копировать"), this);
  connect(copy_action, &QAction::triggered, this, &MessageView::copy);
  auto* select_all = new QAction(QStringLiteral("Выделить всё"), this);
  connect(select_all, &QAction::triggered, this, &MessageView::selectAll);
  addAction(copy_action);
  addAction(select_all);
  setContextMenuPolicy(Qt::ActionsContextMenu);
  UpdateScrollBar();
}

// Rounds up, so one character more than a full row makes two rows; an empty text still counts as
// one.
qsizetype MessageView::RowCount() const {
  return std::max<qsizetype>(1, (text_.size() + kRowLength - 1) / kRowLength);
}

QSize MessageView::sizeHint() const {
  const int rows = static_cast<int>(std::min<qsizetype>(RowCount(), kVisibleRows));
  // Room for the scroll bar is added only when the rows exceed kVisibleRows; the 4 below is the
  // 2-pixel margin on both sides that paintEvent and OffsetAt also use.
  const int scroll = RowCount() > kVisibleRows ? verticalScrollBar()->sizeHint().width() : 0;
  return {qCeil(advance_ * (kRowLength + 1)) + scroll + 4 + 2 * frameWidth(),
          line_height_ * rows + 4 + 2 * frameWidth()};
}

void MessageView::UpdateScrollBar() {
  const int visible = std::max(1, viewport()->height() / line_height_);
  // With 100 rows and 20 visible, the range is 0 to 80, so the last position shows the final row
  // at the bottom.
  const qsizetype hidden = std::max<qsizetype>(0, RowCount() - visible);
  verticalScrollBar()->setRange(0, static_cast<int>(std::min<qsizetype>(hidden, INT_MAX)));
  verticalScrollBar()->setPageStep(visible);
  verticalScrollBar()->setSingleStep(1);
}

void MessageView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollBar();
}

void MessageView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().base());
  const qsizetype first = verticalScrollBar()->value();
  // The division drops a partly visible row; the extra rows cover it and the top margin.
  const qsizetype rows = viewport()->height() / line_height_ + 2;
  const qsizetype from = std::min(anchor_, cursor_);
  const qsizetype to = std::max(anchor_, cursor_);
  const QFontMetrics metrics(viewport()->font());
  for (qsizetype row = first; row < std::min(RowCount(), first + rows); ++row) {
    const qsizetype start = row * kRowLength;
    const QString line = text_.mid(start, kRowLength);
    const int top = static_cast<int>(row - first) * line_height_ + 2;
    // Selection offsets become columns of this row: for 150 to 230 and a 100-character row
    // starting at 200, columns 0 to 30. A row outside the selection gets an empty span.
    const qsizetype sel_from = std::clamp(from - start, qsizetype{0}, line.size());
    const qsizetype sel_to = std::clamp(to - start, qsizetype{0}, line.size());
    if (sel_to > sel_from) {
      painter.fillRect(QRectF(2 + sel_from * advance_, top, (sel_to - sel_from) * advance_,
                              line_height_),
                       palette().highlight());
    }
    const int baseline = top + metrics.ascent();
    painter.setPen(palette().text().color());
    painter.drawText(QPointF(2, baseline), line);
    if (sel_to > sel_from) {
      painter.setPen(palette().highlightedText().color());
      painter.drawText(QPointF(2 + sel_from * advance_, baseline),
                       line.mid(sel_from, sel_to - sel_from));
    }
  }
}

// Half a cell is added so that a click picks the nearest gap between characters: with 8-pixel
// cells, x = 13 gives column 1 and x = 15 gives column 2.
qsizetype MessageView::OffsetAt(const QPoint& point) const {
  const qsizetype row = verticalScrollBar()->value() + std::max(0, point.y() - 2) / line_height_;
  const qsizetype column = std::clamp<qsizetype>(
      static_cast<qsizetype>((point.x() - 2 + advance_ / 2) / advance_), 0, kRowLength);
  return std::clamp<qsizetype>(row * kRowLength + column, 0, text_.size());
}

void MessageView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return QAbstractScrollArea::mousePressEvent(event);
  cursor_ = OffsetAt(event->position().toPoint());
  // With Shift the anchor stays, so the click extends the selection.
  if (!(event->modifiers() & Qt::ShiftModifier)) anchor_ = cursor_;
  viewport()->update();
}

void MessageView::mouseMoveEvent(QMouseEvent* event) {
  if (!(event->buttons() & Qt::LeftButton)) return;
  cursor_ = OffsetAt(event->position().toPoint());
  viewport()->update();
}

void MessageView::keyPressEvent(QKeyEvent* event) {
  if (event->matches(QKeySequence::Copy)) {
    copy();
  } else if (event->matches(QKeySequence::SelectAll)) {
    selectAll();
  } else {
    // Enter and Escape belong to the dialog; the rest scrolls.
    QAbstractScrollArea::keyPressEvent(event);
  }
}

// A backward drag leaves cursor_ before anchor_, hence the ordering. Row breaks exist only in
// painting and never enter the copied text.
QString MessageView::selectedText() const {
  const qsizetype from = std::min(anchor_, cursor_);
  return text_.mid(from, std::max(anchor_, cursor_) - from);
}

void MessageView::selectAll() {
  anchor_ = 0;
  cursor_ = text_.size();
  viewport()->update();
}

void MessageView::copy() const {
  // An empty selection leaves the clipboard as it was.
  if (anchor_ != cursor_) QApplication::clipboard()->setText(selectedText());
}

}  // namespace platform
