/*
 * Wraps the system button: Create makes the window and attaches it to the control, and OnCommand
 * turns BN_CLICKED into a guarded on_click call.
 */
#include "win32/platform/push_button.h"

#include "win32/platform/fault.h"

namespace win32 {

void PushButton::Create(HWND parent, int id, const Rect96& bounds, std::wstring_view caption) {
  // A string_view need not end in a null, which CreateWindowExW requires.
  const std::wstring text(caption);
  HWND button = CreateWindowExW(0, L"BUTTON", text.c_str(),
                                WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, bounds.left,
                                bounds.top, bounds.width, bounds.height, parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  Attach(button, id, bounds);
}

void PushButton::OnCommand(int code) {
  if (code == BN_CLICKED && on_click) Guard(GetAncestor(hwnd(), GA_ROOT), on_click);
}

}  // namespace win32
