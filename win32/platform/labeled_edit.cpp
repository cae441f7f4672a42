/*
 * Joins a static caption and an edit into one control, where the edit is the attached window and
 * the label follows it. Place positions the edit first and then derives the label's rectangle from
 * the edit's top. A subclass procedure on the edit diverts Enter to on_enter while that is set and
 * passes everything else on.
 */
#include "win32/platform/labeled_edit.h"

#include <commctrl.h>

#include <algorithm>

#include "win32/platform/fault.h"
#include "win32/platform/label.h"
#include "win32/platform/subclass.h"
#include "win32/platform/text_edit.h"

namespace win32 {

void LabeledEdit::Create(HWND parent, int id, const Rect96& bounds, std::wstring_view label,
                         SIZE label_size96) {
  label_size_ = label_size96;
  const std::wstring caption(label);
  // The label first: it stays out of the tab order, and a screen reader takes
  // the static before an edit as the edit's name.
  label_ =
      CreateWindowExW(0, L"STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX,
                      0, 0, 0, 0, parent, nullptr, GetModuleHandleW(nullptr), nullptr);
  RegisterTextEditClass();
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, kTextEditClass, L"",
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT,
                              bounds.left, bounds.top, bounds.width, bounds.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              GetModuleHandleW(nullptr), nullptr);
  Attach(edit, id, bounds);
  SendMessageW(edit, EM_SETLIMITTEXT, 0, 0);  // any length
  // The edit's procedure keeps this pointer, so the object must stay at its address for as long as
  // the window lives.
  SetSubclass(edit, &LabeledEdit::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

Rect96 LabeledEdit::LabelBounds96() const {
  const Rect96& edit = bounds96();
  // An edit at top 48 with a label 13 high puts the label's top at 48 - 3 - 13 = 32.
  return {edit.left, edit.top - kLabelSpacing - label_size_.cy, label_size_.cx, label_size_.cy};
}

void LabeledEdit::Place(UINT dpi, HFONT font) {
  Control::Place(dpi, font);
  // The label's bottom stays 3 px (scaled) above the edit, its size grows for its text.
  const Rect96 label = Scale(LabelBounds96(), dpi);
  const SIZE text = TextExtent(font, WindowText(label_));
  const int width = std::max<int>(label.width, text.cx);
  const int height = std::max<int>(label.height, text.cy);
  // The bottom is fixed and extra height goes upwards, so the label never grows into the edit. At
  // 144 dpi an edit at top 48 gives 72 - 5 = 67; a label 20 high starts at 47, one 24 high at 43.
  const int bottom = Scale(bounds96().top, dpi) - Scale(kLabelSpacing, dpi);
  SetWindowPos(label_, nullptr, label.left, bottom - height, width, height,
               SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(label_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

LRESULT CALLBACK LabeledEdit::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                   UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<LabeledEdit*>(data);
  switch (message) {
    case WM_GETDLGCODE:
      // Dialog navigation asks here, with the key in wparam, who wants it. Claiming Enter alone
      // lets it arrive as WM_KEYDOWN, while Tab still moves the focus.
      if (self->on_enter && wparam == VK_RETURN) {
        return DefSubclass(window, message, wparam, lparam) | DLGC_WANTALLKEYS;
      }
      break;
    case WM_KEYDOWN:
      if (self->on_enter && wparam == VK_RETURN) {
        Guard(GetAncestor(window, GA_ROOT), [self] { self->on_enter(); });
        return 0;
      }
      break;
    case WM_CHAR:
      if (self->on_enter && wparam == L'\r') return 0;  // no beep: Enter was handled
      break;
    case WM_NCDESTROY:
      // The last message the window receives: the procedure, and with it the pointer to this
      // object, is detached here.
      RemoveSubclass(window, &LabeledEdit::Proc, 1);
      break;
  }
  return DefSubclass(window, message, wparam, lparam);
}

}  // namespace win32
