#include "platform/label.h"

#include <QEvent>

namespace platform {

Label::Label(QWidget* parent) : QLabel(parent) {}

void Label::setText(const QString& text) {
  QLabel::setText(text);
  resize(sizeHint());
}

void Label::changeEvent(QEvent* event) {
  QLabel::changeEvent(event);
  if (event->type() == QEvent::FontChange) resize(sizeHint());
}

}  // namespace platform
