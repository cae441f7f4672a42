#include "platform/labeled_edit.h"

#include <QEvent>
#include <QLabel>
#include <limits>

namespace platform {

LabeledEdit::LabeledEdit(QWidget* parent) : QLineEdit(parent) {
  setMaxLength(std::numeric_limits<int>::max());
  label_ = new QLabel(parent);
  label_->setBuddy(this);
  label_->installEventFilter(this);
  if (!objectName().isEmpty()) label_->setObjectName(objectName() + "Label");
  connect(this, &QObject::objectNameChanged, label_,
          [this](const QString& name) { label_->setObjectName(name + "Label"); });
}

// The label is a sibling, so the parent would delete it only at its own end, and
// a label made for an edit without a parent would have no owner at all.
LabeledEdit::~LabeledEdit() {
  QLabel* label = label_.data();
  if (!label) return;
  label->removeEventFilter(this);  // its destruction must not reach this half-gone edit
  delete label;
}

QString LabeledEdit::labelText() const { return label_ ? label_->text() : QString(); }

void LabeledEdit::setLabelText(const QString& text) {
  if (label_) label_->setText(text);
  setAccessibleName(text);  // a screen reader announces the edit by its caption
  PlaceLabel();
}

void LabeledEdit::setLabelSize(const QSize& size) {
  label_size_ = size;
  PlaceLabel();
}

void LabeledEdit::PlaceLabel() {
  if (!label_) return;
  const QSize hint = label_->sizeHint();
  const QSize size = label_size_.isValid() ? label_size_.expandedTo(hint) : hint;
  label_->setGeometry(x(), y() - kLabelSpacing - size.height(), size.width(), size.height());
}

void LabeledEdit::moveEvent(QMoveEvent* event) {
  QLineEdit::moveEvent(event);
  PlaceLabel();
}

void LabeledEdit::changeEvent(QEvent* event) {
  QLineEdit::changeEvent(event);
  if (event->type() == QEvent::ParentChange && label_) {
    label_->setParent(parentWidget());
    PlaceLabel();
    if (parentWidget()) label_->show();  // never a window of its own
  } else if (event->type() == QEvent::FontChange) {
    PlaceLabel();
  }
}

bool LabeledEdit::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FontChange && watched == label_) PlaceLabel();
  return QLineEdit::eventFilter(watched, event);
}

}  // namespace platform
