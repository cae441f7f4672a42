// What the in-process Windows benchmarks share: a clock in seconds and the
// window class of a peer window (the dialog face colour behind it).
//   const double start = benchwin::Now();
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

inline void RegisterPeerClass(const wchar_t* name, WNDPROC procedure) {
  WNDCLASSW window_class{};
  window_class.lpfnWndProc = procedure;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.lpszClassName = name;
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&window_class);
}

}  // namespace benchwin
