// Label: a caption that sizes itself to its text, its top-left corner fixed.
#pragma once

#include <QLabel>

namespace platform {

class Label : public QLabel {
  Q_OBJECT

 public:
  explicit Label(QWidget* parent = nullptr);
  void setText(const QString& text);

 protected:
  void changeEvent(QEvent* event) override;
};

}  // namespace platform
