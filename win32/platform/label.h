// Label: a caption (STATIC) that sizes itself to its text, its top-left corner
// fixed: SetText or any WM_SETTEXT resizes it to the text's extent in its font
// at the current density; Place scales the corner and fits again.
//   label.SetText(L"50 % Группа № 1");  // the label is as wide as the text
#pragma once

#include "win32/platform/control.h"

namespace win32 {

class Label : public Control {
 public:
  void Create(HWND parent, int id, const Rect96& bounds, std::wstring_view text);
  void Place(UINT dpi, HFONT font) override;
  // The label's size now, in pixels.
  SIZE Size() const;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  void Fit();
  HFONT font_ = nullptr;
};

// The extent of a text in a font, in pixels (a single line, no prefix).
SIZE TextExtent(HFONT font, std::wstring_view text);

}  // namespace win32
