// Test helpers for the Windows head: drive a window by messages as a user or a
// script does (sent, then the waiting messages pumped), read its controls back
// by their IDs, record reported faults instead of showing the box, and answer a
// real message box from a second thread.
#pragma once

#include <windows.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "win32/platform/application.h"
#include "win32/platform/control.h"
#include "win32/platform/fault.h"

namespace win32::testing {

// Records every reported fault while alive.
class FaultRecorder {
 public:
  FaultRecorder()
      : previous_(SetFaultReporter([this](const std::wstring& title, const std::wstring& message) {
          titles.push_back(title);
          messages.push_back(message);
        })) {}
  ~FaultRecorder() { SetFaultReporter(previous_); }
  FaultRecorder(const FaultRecorder&) = delete;
  FaultRecorder& operator=(const FaultRecorder&) = delete;

  std::vector<std::wstring> titles, messages;

 private:
  FaultReporter previous_;
};

inline HWND Item(HWND form, int id) { return GetDlgItem(form, id); }
inline std::wstring TextOf(HWND form, int id) { return WindowText(Item(form, id)); }
inline void SetTextOf(HWND form, int id, const std::wstring& text) {
  SetWindowTextOf(Item(form, id), text);
  ProcessMessages();
}
inline void Click(HWND form, int id) {
  SendMessageW(Item(form, id), BM_CLICK, 0, 0);
  ProcessMessages();
}
inline void Key(HWND window, UINT key) {
  SendMessageW(window, WM_KEYDOWN, key, 1);
  SendMessageW(window, WM_KEYUP, key, 0xC0000001);
  ProcessMessages();
}
// A click at a point of a window's client area, as the mouse gives it.
inline void MouseClick(HWND window, int x, int y) {
  const LPARAM at = MAKELPARAM(x, y);
  SendMessageW(window, WM_LBUTTONDOWN, MK_LBUTTON, at);
  SendMessageW(window, WM_LBUTTONUP, 0, at);
  ProcessMessages();
}

inline RECT WindowRectOf(HWND window) {
  RECT r{};
  GetWindowRect(window, &r);
  return r;
}
// A child's rectangle in its parent's client coordinates.
inline RECT ChildRect(HWND child) {
  RECT r = WindowRectOf(child);
  MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&r), 2);
  return r;
}

// Pumps messages for the given time (the timers' steps arrive meanwhile).
inline void PumpFor(std::chrono::milliseconds time) {
  const auto end = std::chrono::steady_clock::now() + time;
  while (std::chrono::steady_clock::now() < end) {
    ProcessMessages();
    MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
  }
}

// Answers the first message box of this process that appears: records its
// title, text, owner and whether it shows the error icon, and presses OK.
class BoxAnswerer {
 public:
  BoxAnswerer() : thread_([this] { Watch(); }) {}
  ~BoxAnswerer() {
    stop_ = true;
    thread_.join();
  }
  BoxAnswerer(const BoxAnswerer&) = delete;
  BoxAnswerer& operator=(const BoxAnswerer&) = delete;

  std::atomic<int> boxes{0};
  std::wstring title, text;
  HWND owner = nullptr;
  bool error_icon = false;  // the box shows an icon (MB_ICONERROR: the only one it is given)

 private:
  void Watch() {
    const DWORD process = GetCurrentProcessId();
    while (!stop_) {
      HWND box = nullptr;
      while ((box = FindWindowExW(nullptr, box, L"#32770", nullptr)) != nullptr) {
        DWORD owner_process = 0;
        GetWindowThreadProcessId(box, &owner_process);
        if (owner_process == process && IsWindowVisible(box)) break;
      }
      if (box) {
        title = WindowText(box);
        text = WindowText(GetDlgItem(box, 0xFFFF));
        owner = GetWindow(box, GW_OWNER);
        // The box's icon is a static control of its own (ID 20 on Windows, 1088 in
        // some compatible systems).
        HWND icon = GetDlgItem(box, 20);
        if (!icon) icon = GetDlgItem(box, 1088);
        error_icon = icon && SendMessageW(icon, STM_GETICON, 0, 0) != 0 && IsWindowVisible(icon);
        ++boxes;
        SendMessageW(box, WM_COMMAND, IDOK, 0);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace win32::testing
