// What the Windows benchmarks share: a clock in seconds, whether a window is
// painted through (visible, with no update region left in it or in any of its
// descendants), and the window class of a peer window (the dialog face colour
// behind it).
//   const double start = benchwin::Now();
//   while (!benchwin::Painted(form)) Sleep(1);
//   benchwin::RegisterPeerClass(L"BenchPeerForm", DefWindowProcW);
#pragma once

#include <windows.h>

namespace benchwin {

inline double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

inline BOOL CALLBACK AnyChildUnpainted(HWND child, LPARAM result) {
  if (IsWindowVisible(child) && GetUpdateRect(child, nullptr, FALSE)) {
    *reinterpret_cast<bool*>(result) = true;
    return FALSE;
  }
  return TRUE;
}

inline bool Painted(HWND window) {
  if (!IsWindowVisible(window) || GetUpdateRect(window, nullptr, FALSE)) return false;
  bool unpainted = false;
  EnumChildWindows(window, &AnyChildUnpainted, reinterpret_cast<LPARAM>(&unpainted));
  return !unpainted;
}

inline void RegisterPeerClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = name;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&window_class);
}

}  // namespace benchwin
