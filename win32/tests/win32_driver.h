// Test helpers for the Windows head: drive a window by messages as a user or a
// script does (sent, then the waiting messages pumped), read its controls back
// by their IDs, record reported faults instead of showing the box, and answer a
// real message box or drive a real popup menu from a second thread.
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

// Registers a window class of the test's own for a plain parent window: the
// button-face background, `proc` its procedure. True when the class is there.
inline bool RegisterParentClass(const wchar_t* name, WNDPROC proc = DefWindowProcW) {
  WNDCLASSEXW window_class{};
  window_class.cbSize = sizeof(window_class);
  window_class.lpfnWndProc = proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hbrBackground = GetSysColorBrush(COLOR_BTNFACE);
  window_class.lpszClassName = name;
  return RegisterClassExW(&window_class) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
}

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

// A visible top-level window of this process of the window class (a message
// box's "#32770", a popup menu's "#32768"), or null.
inline HWND ShownWindowOfThisProcess(const wchar_t* window_class) {
  HWND window = nullptr;
  while ((window = FindWindowExW(nullptr, window, window_class, nullptr)) != nullptr) {
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process == GetCurrentProcessId() && IsWindowVisible(window)) return window;
  }
  return nullptr;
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
    while (!stop_) {
      if (const HWND box = ShownWindowOfThisProcess(L"#32770")) {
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

// The popup menu this process shows next ("#32768"), from a second thread: its
// items as shown ("-" for a separator, "(grey)" after a greyed one) and its
// place, then the keys given posted to it. Ends when the menu has gone.
class MenuDriver {
 public:
  explicit MenuDriver(std::vector<WPARAM> keys)
      : keys_(std::move(keys)), thread_([this] { Run(); }) {}
  ~MenuDriver() { Join(); }
  MenuDriver(const MenuDriver&) = delete;
  MenuDriver& operator=(const MenuDriver&) = delete;

  // Waits for the thread; true when a menu was seen.
  bool Join() {
    if (thread_.joinable()) thread_.join();
    return seen_;
  }
  std::vector<std::wstring> items;
  RECT place{};

 private:
  void Run() {
    // A hang guard of a minute, not a timing check.
    const ULONGLONG give_up = GetTickCount64() + 60000;
    HWND window = nullptr;
    while (!(window = ShownWindowOfThisProcess(L"#32768")) && GetTickCount64() < give_up) {
      Sleep(10);
    }
    if (!window) return;
    seen_ = true;
    GetWindowRect(window, &place);
    const auto menu = reinterpret_cast<HMENU>(SendMessageW(window, MN_GETHMENU, 0, 0));
    for (int i = 0; menu && i < GetMenuItemCount(menu); ++i) {
      MENUITEMINFOW info{};
      info.cbSize = sizeof(info);
      info.fMask = MIIM_FTYPE | MIIM_STATE;
      GetMenuItemInfoW(menu, i, TRUE, &info);
      if (info.fType & MFT_SEPARATOR) {
        items.push_back(L"-");
        continue;
      }
      wchar_t text[256] = {};
      GetMenuStringW(menu, i, text, 256, MF_BYPOSITION);
      items.push_back(std::wstring(text) + ((info.fState & MFS_GRAYED) ? L"(grey)" : L""));
    }
    for (WPARAM key : keys_) PostMessageW(window, WM_KEYDOWN, key, 1);
    while (IsWindow(window) && IsWindowVisible(window) && GetTickCount64() < give_up) Sleep(10);
  }

  std::vector<WPARAM> keys_;
  bool seen_ = false;
  std::thread thread_;
};

}  // namespace win32::testing
