// LabeledEdit: a one-line edit (text_edit.h, sunken) with its caption label 3 px above
// it, aligned with its left edge. The label keeps the size it is given (at 96
// dpi, scaled) and grows where its text needs more room in the font, so a
// caption is never cut off. The edit takes text of any length.
//
// on_enter, when set, runs when Enter is pressed in the edit (inside Guard);
// without it Enter goes on to the window as usual.
//   edit.Create(form, kLabeledEdit1, {16, 48, 121, 21}, L"Мощность", {172, 13});
//   // the label's rectangle is {16, 29, 172, 13}
#pragma once

#include <functional>

#include "win32/platform/control.h"

namespace win32 {

class LabeledEdit : public Control {
 public:
  static constexpr int kLabelSpacing = 3;

  void Create(HWND parent, int id, const Rect96& bounds, std::wstring_view label,
              SIZE label_size96);
  HWND label() const { return label_; }
  // The label's rectangle at 96 dpi, before it grows for its text.
  Rect96 LabelBounds96() const;
  void Place(UINT dpi, HFONT font) override;

  std::function<void()> on_enter;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  HWND label_ = nullptr;
  SIZE label_size_{0, 0};
};

}  // namespace win32
