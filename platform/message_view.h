// MessageView: shows a message of any length (a pasted number of millions of
// digits included) as rows of fixed width in a scrollable, read-only view.
// Only the rows in sight are drawn, so opening it costs the same for a text of
// a hundred characters or of sixteen million.
//
// The text is selectable: drag with the mouse, Ctrl+A selects all, Ctrl+C and the
// context menu's "Копировать" copy the selection (the text as it is, without the
// row breaks of the view).
#pragma once

#include <QAbstractScrollArea>
#include <QString>

namespace platform {

class MessageView : public QAbstractScrollArea {
  Q_OBJECT

 public:
  static constexpr int kRowLength = 64;
  static constexpr int kVisibleRows = 12;

  explicit MessageView(const QString& text, QWidget* parent = nullptr);

  const QString& text() const { return text_; }
  QString selectedText() const;
  void selectAll();
  void copy() const;

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  qsizetype RowCount() const;
  qsizetype OffsetAt(const QPoint& point) const;
  void UpdateScrollBar();

  QString text_;
  qsizetype anchor_ = 0;
  qsizetype cursor_ = 0;
  qreal advance_ = 1;  // every character's width in the fixed-pitch face
  int line_height_ = 1;
};

}  // namespace platform
