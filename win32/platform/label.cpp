#include "win32/platform/label.h"

#include <commctrl.h>

#include "win32/platform/fault.h"
#include "win32/platform/subclass.h"

namespace win32 {

SIZE TextExtent(HFONT font, std::wstring_view text) {
  SIZE size{0, 0};
  // A memory DC of the thread's own, made once: the screen's DC is a trip to
  // the window server under wine, and a label is measured at each new text.
  thread_local const HDC measuring = CreateCompatibleDC(nullptr);
  const bool own = measuring == nullptr;
  HDC dc = own ? GetDC(nullptr) : measuring;
  HGDIOBJ old = SelectObject(dc, font ? font : GetStockObject(DEFAULT_GUI_FONT));
  RECT box{0, 0, 0, 0};
  DrawTextW(dc, text.data(), static_cast<int>(text.size()), &box,
            DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
  size.cx = box.right - box.left;
  size.cy = box.bottom - box.top;
  if (text.empty()) {
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    size.cy = metrics.tmHeight;
  }
  SelectObject(dc, old);
  if (own) ReleaseDC(nullptr, dc);
  return size;
}

void Label::Create(HWND parent, int id, const Rect96& bounds, std::wstring_view text) {
  const std::wstring caption(text);
  HWND label = CreateWindowExW(
      0, L"STATIC", caption.c_str(), WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX, bounds.left,
      bounds.top, bounds.width, bounds.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), nullptr);
  Attach(label, id, bounds);
  SetSubclass(label, &Label::Proc, 1, reinterpret_cast<DWORD_PTR>(this));
}

void Label::Place(UINT dpi, HFONT font) {
  font_ = font;
  Control::Place(dpi, font);
  Fit();
}

SIZE Label::Size() const {
  RECT r{};
  GetWindowRect(hwnd(), &r);
  return {r.right - r.left, r.bottom - r.top};
}

void Label::Fit() {
  if (!font_) return;
  const SIZE size = TextExtent(font_, Text());
  const SIZE now = Size();
  // The static repaints itself for its new text; only a new size is news to
  // the window (moving a child costs more than drawing it).
  if (size.cx != now.cx || size.cy != now.cy) {
    SetWindowPos(hwnd(), nullptr, 0, 0, size.cx, size.cy,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
  }
}

LRESULT CALLBACK Label::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam, UINT_PTR,
                             DWORD_PTR data) {
  const LRESULT result = DefSubclass(window, message, wparam, lparam);
  if (message == WM_SETTEXT)
    Guard(GetAncestor(window, GA_ROOT), [data] { reinterpret_cast<Label*>(data)->Fit(); });
  if (message == WM_NCDESTROY) RemoveSubclass(window, &Label::Proc, 1);
  return result;
}

}  // namespace win32
