#include "platform/focus_return.h"

namespace platform {

FocusReturn::FocusReturn(QWidget* opener)
    : window_(opener ? opener->window() : nullptr),
      // A window keeps its focus widget while it is inactive.
      focus_(window_ ? window_->focusWidget() : nullptr) {}

FocusReturn::~FocusReturn() {
  if (!restored_) Restore();
}

void FocusReturn::Restore() {
  restored_ = true;
  if (!window_ || !window_->isVisible()) return;
  window_->activateWindow();
  if (focus_ && focus_->window() == window_ && focus_->isVisible() && focus_->isEnabled()) {
    focus_->setFocus(Qt::ActiveWindowFocusReason);
  }
}

}  // namespace platform
