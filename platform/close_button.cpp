#include "platform/close_button.h"

#include <QStyle>

namespace platform {

CloseButton::CloseButton(QWidget* parent) : QPushButton(parent) {
  setText(QStringLiteral("&Close"));
  setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton, nullptr, this));
  connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}

}  // namespace platform
