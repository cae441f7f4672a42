// CloseButton: "&Close" (C its access key) with a door glyph drawn at the
// density it is placed at; a click closes the window it sits in (WM_CLOSE,
// posted, so the button is not destroyed inside its own notification).
#pragma once

#include "win32/platform/push_button.h"

namespace win32 {

class CloseButton : public PushButton {
 public:
  CloseButton() = default;
  ~CloseButton() override;
  void Create(HWND parent, int id, const Rect96& bounds);
  void Place(UINT dpi, HFONT font) override;
  void OnCommand(int code) override;

 private:
  HICON glyph_ = nullptr;
};

// The door glyph, size x size pixels (32-bit with alpha).
HICON CreateCloseGlyph(int size);

}  // namespace win32
