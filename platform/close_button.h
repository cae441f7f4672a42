// CloseButton: "&Close" with the platform's close icon; a click closes the window
// it sits in.
#pragma once

#include <QPushButton>

namespace platform {

class CloseButton : public QPushButton {
  Q_OBJECT

 public:
  explicit CloseButton(QWidget* parent = nullptr);
};

}  // namespace platform
