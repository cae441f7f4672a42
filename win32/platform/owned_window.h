// A top-level window that belongs to a C++ object (a form): its window class,
// registered once with the programs' look, and a window procedure that hands
// every message to the object under the fault boundary (fault.h).
//
// The class: the program's icon (resource 1, else the system's), the arrow
// cursor, the button-face background. The procedure, OwnedWindowProc<Owner>:
// the owner creates the window with itself as CreateWindowExW's last argument;
// at WM_NCCREATE its hwnd_ is set and it is kept in GWLP_USERDATA; from then on
// every message goes to owner->Handle(window, message, wparam, lparam) inside
// Guard (a fault is reported and the message returns 0). After WM_NCDESTROY
// (handled) hwnd_ is null and the owner let go. Before WM_NCCREATE and once the
// owner is let go (or clears GWLP_USERDATA itself, as its destructor does) the
// messages go to DefWindowProcW. The owner lets the procedure in:
//   template <typename> friend LRESULT CALLBACK OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
//   RegisterOwnedWindowClass(L"TGroupsForm", &OwnedWindowProc<GroupsForm>);
//   CreateWindowExW(0, L"TGroupsForm", title, style, x, y, w, h, parent, nullptr,
//                   Application::Instance(), this);   // hwnd_ set, messages to Handle
#pragma once

#include <windows.h>

#include "win32/platform/fault.h"

namespace win32 {

// Registers the class unless the program already has one of that name.
void RegisterOwnedWindowClass(const wchar_t* name, WNDPROC proc);

template <typename Owner>
LRESULT CALLBACK OwnedWindowProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* owner = static_cast<Owner*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    owner->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(owner));
  }
  auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!owner) return DefWindowProcW(window, message, wparam, lparam);
  LRESULT result = 0;
  bool handled = false;
  Guard(window, [&] {
    result = owner->Handle(window, message, wparam, lparam);
    handled = true;
  });
  if (message == WM_NCDESTROY) {
    owner->hwnd_ = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
  }
  return handled ? result : 0;
}

// Moves the window to the rectangle WM_DPICHANGED suggests (its lparam).
void MoveToSuggestedRect(HWND window, LPARAM lparam);

}  // namespace win32
