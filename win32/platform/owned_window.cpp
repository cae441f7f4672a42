/*
 * Registers the window class that owned windows share and moves a window when its monitor's
 * density changes.
 */
#include "win32/platform/owned_window.h"

#include "win32/platform/application.h"

namespace win32 {

void RegisterOwnedWindowClass(const wchar_t* name, WNDPROC proc) {
  WNDCLASSEXW existing{sizeof(existing)};
  // The first registration of a name wins: a later call with another procedure changes nothing.
  if (GetClassInfoExW(Application::Instance(), name, &existing)) return;
  WNDCLASSEXW window_class{sizeof(window_class)};
  window_class.lpfnWndProc = proc;
  window_class.hInstance = Application::Instance();
  window_class.hIcon = LoadIconW(Application::Instance(), MAKEINTRESOURCEW(1));
  if (!window_class.hIcon) window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour is passed as its index plus one, so that index 0 is not taken for no brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

void MoveToSuggestedRect(HWND window, LPARAM lparam) {
  const auto* suggested = reinterpret_cast<const RECT*>(lparam);
  // The suggestion holds edges, while SetWindowPos takes a width and a height.
  SetWindowPos(window, nullptr, suggested->left, suggested->top, suggested->right - suggested->left,
               suggested->bottom - suggested->top, SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace win32
