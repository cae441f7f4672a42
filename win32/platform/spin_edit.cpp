#include "win32/platform/spin_edit.h"

#include <commctrl.h>
#include <uxtheme.h>
#include <vsstyle.h>

#include <algorithm>
#include <climits>
#include <optional>
#include <string>

#include "win32/platform/application.h"
#include "win32/platform/fault.h"

namespace win32 {
namespace {

constexpr wchar_t kArrowsClass[] = L"CalcSpinArrows";
constexpr UINT_PTR kSubclassId = 1;
constexpr UINT_PTR kRepeatTimer = 1;

// The text as a decimal integer: an optional sign and at least one digit, and
// nothing else. Values beyond int saturate (they are beyond any bounds anyway).
std::optional<int> ParseInteger(const std::wstring& text) {
  size_t at = 0;
  bool negative = false;
  if (at < text.size() && (text[at] == L'+' || text[at] == L'-')) negative = text[at++] == L'-';
  if (at == text.size()) return std::nullopt;
  long long value = 0;
  for (; at < text.size(); ++at) {
    if (text[at] < L'0' || text[at] > L'9') return std::nullopt;
    value = std::min(value * 10 + (text[at] - L'0'), static_cast<long long>(INT_MAX) + 1);
  }
  if (negative) value = -value;
  return static_cast<int>(std::clamp<long long>(value, INT_MIN, INT_MAX));
}

void RegisterArrowsClass(WNDPROC proc) {
  WNDCLASSEXW existing{};
  existing.cbSize = sizeof(existing);
  if (GetClassInfoExW(Application::Instance(), kArrowsClass, &existing)) return;
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = proc;
  window_class.hInstance = Application::Instance();
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  window_class.lpszClassName = kArrowsClass;
  RegisterClassExW(&window_class);
}

}  // namespace

SpinEdit::~SpinEdit() {
  HWND edit = hwnd();
  Detach();
  if (edit && IsWindow(edit)) DestroyWindow(edit);
}

void SpinEdit::Detach() {
  if (buttons_ && IsWindow(buttons_)) {
    KillTimer(buttons_, kRepeatTimer);
    SetWindowLongPtrW(buttons_, GWLP_USERDATA, 0);
    if (GetCapture() == buttons_) ReleaseCapture();
  }
  if (hwnd() && IsWindow(hwnd())) RemoveWindowSubclass(hwnd(), EditProc, kSubclassId);
  if (parent_ && IsWindow(parent_)) {
    RemoveWindowSubclass(parent_, ParentProc, reinterpret_cast<UINT_PTR>(this));
  }
  repeat_delta_ = pressed_ = 0;
  timer_armed_ = false;
  parent_ = buttons_ = nullptr;
}

void SpinEdit::Create(HWND parent, int id, int buttons_id, const Rect96& bounds, int min_value,
                      int max_value, int value) {
  if (hwnd()) {  // created again: the old windows go
    HWND old = hwnd();
    Detach();
    if (IsWindow(old)) DestroyWindow(old);
  }
  min_ = std::min(min_value, max_value);
  max_ = std::max(min_value, max_value);
  const std::wstring text = std::to_wstring(std::clamp(value, min_, max_));
  HWND edit = CreateWindowExW(WS_EX_CLIENTEDGE, L"EDIT", text.c_str(),
                              WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN | ES_AUTOHSCROLL,
                              bounds.left, bounds.top, bounds.width, bounds.height, parent,
                              reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                              Application::Instance(), nullptr);
  Attach(edit, id, bounds);
  if (!edit) return;
  parent_ = parent;
  SetWindowSubclass(edit, EditProc, kSubclassId, reinterpret_cast<DWORD_PTR>(this));
  // The edit tells its parent of every change of its text (EN_CHANGE): the
  // parent is watched for that one notification, the rest passes on untouched.
  SetWindowSubclass(parent, ParentProc, reinterpret_cast<UINT_PTR>(this),
                    reinterpret_cast<DWORD_PTR>(this));
  RegisterArrowsClass(ButtonsProc);
  buttons_ = CreateWindowExW(0, kArrowsClass, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, edit,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(buttons_id)),
                             Application::Instance(), this);
  LayOutArrows(96);
}

int SpinEdit::Value() const { return ParseInteger(Text()).value_or(min_); }

void SpinEdit::SetValue(int value) {
  if (!hwnd()) return;
  const std::wstring text = std::to_wstring(std::clamp(value, min_, max_));
  if (text != Text()) SetText(text);
}

void SpinEdit::Step(int delta) {
  const long long next = static_cast<long long>(Value()) + delta;
  SetValue(static_cast<int>(std::clamp<long long>(next, min_, max_)));
}

void SpinEdit::Place(UINT dpi, HFONT font) {
  Control::Place(dpi, font);
  LayOutArrows(dpi);
}

void SpinEdit::LayOutArrows(UINT dpi) {
  if (!hwnd() || !buttons_) return;
  RECT client{};
  GetClientRect(hwnd(), &client);
  const int width = Scale(kButtonWidth, dpi);
  // At the client's right edge; wider than the client (as at 17 px), it hangs
  // over the border on the left, where the edit clips it.
  SetWindowPos(buttons_, nullptr, client.right - width, 0, width, client.bottom,
               SWP_NOZORDER | SWP_NOACTIVATE);
  // Set after the font: WM_SETFONT resets the margins.
  const int right_margin = std::min<int>(width, client.right);
  SendMessageW(hwnd(), EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, MAKELPARAM(0, right_margin));
  InvalidateRect(buttons_, nullptr, TRUE);
}

bool SpinEdit::IsAllowedCharacter(wchar_t character) const {
  if (character >= L'0' && character <= L'9') return true;
  if (character == L'+' || character == L'-') return true;
  switch (character) {
    case VK_BACK:  // Backspace
    case 0x01:     // Ctrl+A
    case 0x03:     // Ctrl+C
    case 0x16:     // Ctrl+V
    case 0x18:     // Ctrl+X
    case 0x1A:     // Ctrl+Z
      return true;
    default:
      break;
  }
  return CurrentDecimalSeparator().find(character) != std::wstring::npos;
}

LRESULT CALLBACK SpinEdit::EditProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                    UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SpinEdit*>(data);
  if (message == WM_NCDESTROY) {
    self->Detach();
    return DefSubclassProc(window, message, wparam, lparam);
  }
  LRESULT result = 0;
  Guard(self->parent_, [&] { result = self->OnEdit(window, message, wparam, lparam); });
  return result;
}

LRESULT SpinEdit::OnEdit(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      LRESULT code = DefSubclassProc(window, message, wparam, lparam);
      code |= DLGC_WANTARROWS | DLGC_WANTCHARS;
      // Enter comes here (and is refused) rather than pressing a default button.
      const auto* pending = reinterpret_cast<const MSG*>(lparam);
      if (pending && pending->message == WM_KEYDOWN && pending->wParam == VK_RETURN) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wparam == VK_UP || wparam == VK_DOWN) {
        Step(wparam == VK_UP ? 1 : -1);
        return 0;
      }
      break;
    case WM_CHAR:
      if (!IsAllowedCharacter(static_cast<wchar_t>(wparam))) {
        if (beep) beep();
        return 0;
      }
      break;
    case WM_KILLFOCUS: {
      const LRESULT result = DefSubclassProc(window, message, wparam, lparam);
      const std::optional<int> value = ParseInteger(Text());
      if (value && (*value < min_ || *value > max_)) SetValue(*value);
      return result;
    }
    default:
      break;
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK SpinEdit::ParentProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam,
                                      UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<SpinEdit*>(data);
  if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE &&
      reinterpret_cast<HWND>(lparam) == self->hwnd() && self->on_change) {
    Guard(window, [&] { self->on_change(); });
  } else if (message == WM_NCDESTROY) {
    RemoveWindowSubclass(window, ParentProc, reinterpret_cast<UINT_PTR>(self));
  }
  return DefSubclassProc(window, message, wparam, lparam);
}

LRESULT CALLBACK SpinEdit::ButtonsProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lparam);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
  }
  auto* self = reinterpret_cast<SpinEdit*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  LRESULT result = 0;
  Guard(self->parent_, [&] { result = self->OnButtons(window, message, wparam, lparam); });
  return result;
}

LRESULT SpinEdit::OnButtons(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_LBUTTONDOWN: {
      RECT client{};
      GetClientRect(window, &client);
      const int y = static_cast<short>(HIWORD(lparam));
      Press(y < client.bottom / 2 ? 1 : -1);
      return 0;
    }
    case WM_LBUTTONUP:
      StopRepeating();
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lparam) != window) StopRepeating();
      return 0;
    case WM_TIMER:
      if (wparam == kRepeatTimer) {
        KillTimer(window, kRepeatTimer);
        if (timer_armed_) RepeatStep(kRepeatMs);  // not a late tick of a stopped repetition
        return 0;
      }
      break;
    case WM_PAINT: {
      PAINTSTRUCT paint;
      HDC dc = BeginPaint(window, &paint);
      PaintArrows(dc);
      EndPaint(window, &paint);
      return 0;
    }
    case WM_ERASEBKGND:
      return 1;
    case WM_MOUSEACTIVATE:
      return MA_NOACTIVATE;
    case WM_NCDESTROY:
      KillTimer(window, kRepeatTimer);
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      buttons_ = nullptr;
      break;
    default:
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void SpinEdit::Press(int delta) {
  StopRepeating();
  if (GetFocus() != hwnd()) SetFocus(hwnd());
  repeat_delta_ = pressed_ = delta;
  SetCapture(buttons_);
  InvalidateRect(buttons_, nullptr, FALSE);
  RepeatStep(kFirstRepeatMs);
}

void SpinEdit::RepeatStep(UINT next_ms) {
  // No timer runs while the step's on_change does: a fault's error box runs a
  // message loop of its own, where a timer would step (and fault) again.
  KillTimer(buttons_, kRepeatTimer);
  timer_armed_ = false;
  if (repeat_delta_ == 0) return;
  const unsigned faults = FaultCount();
  Step(repeat_delta_);
  if (!buttons_) return;  // destroyed by on_change
  if (FaultCount() != faults) {
    StopRepeating();
    return;
  }
  if (repeat_delta_ != 0) {
    timer_armed_ = SetTimer(buttons_, kRepeatTimer, next_ms, nullptr) != 0;
  }
}

void SpinEdit::StopRepeating() {
  const bool was_pressed = pressed_ != 0;
  repeat_delta_ = pressed_ = 0;
  timer_armed_ = false;
  if (!buttons_) return;
  KillTimer(buttons_, kRepeatTimer);
  if (was_pressed) InvalidateRect(buttons_, nullptr, FALSE);
  if (GetCapture() == buttons_) ReleaseCapture();  // WM_CAPTURECHANGED comes back: nothing to do
}

void SpinEdit::PaintArrows(HDC dc) {
  // Drawn in the part the edit shows: the arrows may hang over its border.
  RECT area{};
  GetClientRect(buttons_, &area);
  RECT shown{};
  GetClientRect(hwnd(), &shown);
  MapWindowPoints(hwnd(), buttons_, reinterpret_cast<POINT*>(&shown), 2);
  IntersectRect(&area, &area, &shown);
  if (IsRectEmpty(&area)) return;
  RECT up = area, down = area;
  up.bottom = down.top = area.top + (area.bottom - area.top) / 2;
  if (HTHEME theme = OpenThemeData(buttons_, L"SPIN")) {
    DrawThemeBackground(theme, dc, SPNP_UP, pressed_ > 0 ? UPS_PRESSED : UPS_NORMAL, &up, nullptr);
    DrawThemeBackground(theme, dc, SPNP_DOWN, pressed_ < 0 ? DNS_PRESSED : DNS_NORMAL, &down,
                        nullptr);
    CloseThemeData(theme);
    return;
  }
  DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP | (pressed_ > 0 ? DFCS_PUSHED : 0));
  DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN | (pressed_ < 0 ? DFCS_PUSHED : 0));
}

}  // namespace win32
