#include "platform/label.h"

#include <QEvent>

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent) { WatchParent(); }

void Label::setText(const QString& text) {
  QLabel::setText(text);
  Fit();
}

void Label::Fit() {
  const QSize hint = sizeHint();
  if (size() != hint) resize(hint);
}

// QLabel::setText is not virtual, but a label whose text changed asks its parent
// to lay out its children again (a posted LayoutRequest), or, while hidden, is
// shown before anyone sees it: both are where the size is caught up with.
void Label::WatchParent() {
  QWidget* parent = parentWidget();
  if (parent == watched_parent_) return;
  if (watched_parent_) watched_parent_->removeEventFilter(this);
  watched_parent_ = parent;
  if (watched_parent_) watched_parent_->installEventFilter(this);
}

bool Label::eventFilter(QObject* watched, QEvent* event) {
  if (watched == watched_parent_ && event->type() == QEvent::LayoutRequest) Fit();
  return QLabel::eventFilter(watched, event);
}

bool Label::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
      WatchParent();
      break;
    case QEvent::Show:
    case QEvent::Polish:
      Fit();
      break;
    default:
      break;
  }
  return QLabel::event(event);
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) Fit();
}

}  // namespace platform
