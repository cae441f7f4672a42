/*
 * Scales 96-dpi figures to a monitor's density, converts text between UTF-8 and UTF-16, and reads
 * and writes window text through messages. Control::Place applies the scaling to a window: it
 * starts from the kept 96-dpi rectangle, so rounding does not build up over repeated changes of
 * density, and passes on the caller's font. LabelName builds on WindowText and removes the
 * mnemonic marks.
 */
#include "win32/platform/control.h"

namespace win32 {

int Scale(int value, UINT dpi) { return MulDiv(value, static_cast<int>(dpi), 96); }

Rect96 Scale(const Rect96& rect, UINT dpi) {
  // Edges are scaled, not sizes, so that neighbours that touch at 96 dpi still
  // touch at any density.
  const int left = Scale(rect.left, dpi), top = Scale(rect.top, dpi);
  // At 144 dpi, left 17 and width 121 give edges 26 and 207, so the width is 181, where scaling
  // 121 alone would give 182.
  return {left, top, Scale(rect.left + rect.width, dpi) - left,
          Scale(rect.top + rect.height, dpi) - top};
}

std::wstring Widen(std::string_view utf8) {
  // A zero length makes the conversion call fail, so empty text is answered here.
  if (utf8.empty()) return {};
  const int size =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), nullptr, 0);
  std::wstring text(static_cast<size_t>(size), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()), text.data(), size);
  return text;
}

std::string Narrow(std::wstring_view utf16) {
  if (utf16.empty()) return {};
  const int size = WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()),
                                       nullptr, 0, nullptr, nullptr);
  std::string text(static_cast<size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, utf16.data(), static_cast<int>(utf16.size()), text.data(), size,
                      nullptr, nullptr);
  return text;
}

HFONT CreateBoldFont(HFONT font) {
  LOGFONTW shape{};
  GetObjectW(font, sizeof(shape), &shape);
  shape.lfWeight = FW_BOLD;
  return CreateFontIndirectW(&shape);
}

std::wstring WindowText(HWND window) {
  const LRESULT length = SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
  if (length <= 0) return {};
  // One more character for the terminator WM_GETTEXT writes; the resize below cuts it off again,
  // with any excess, since the reported length may exceed the text's.
  std::wstring text(static_cast<size_t>(length) + 1, L'\0');
  const LRESULT copied =
      SendMessageW(window, WM_GETTEXT, text.size(), reinterpret_cast<LPARAM>(text.data()));
  text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
  return text;
}

std::wstring LabelName(HWND label) {
  const std::wstring text = WindowText(label);
  if (GetWindowLongPtrW(label, GWL_STYLE) & SS_NOPREFIX) return text;
  std::wstring name;
  for (size_t i = 0; i < text.size(); ++i) {
    // Steps over the "&" and copies whatever follows, so the second of "&&" survives; a lone "&"
    // at the end is dropped.
    if (text[i] == L'&' && ++i == text.size()) break;
    name += text[i];
  }
  return name;
}

void SetWindowTextOf(HWND window, std::wstring_view text) {
  const std::wstring copy(text);  // WM_SETTEXT needs a terminated string
  SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(copy.c_str()));
}

void Control::Place(UINT dpi, HFONT font) {
  if (!hwnd_) return;
  const Rect96 r = Scale(bounds_, dpi);
  SetWindowPos(hwnd_, nullptr, r.left, r.top, r.width, r.height, SWP_NOZORDER | SWP_NOACTIVATE);
  SendMessageW(hwnd_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

}  // namespace win32
