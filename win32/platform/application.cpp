/*
 * Keeps the process-wide decimal separator, its single listener and the windows' accelerator
 * tables, and pumps messages for the forms. Constructing Application publishes the user's
 * separator, and SettingChanged reads and publishes it again; a listener installed in between gets
 * the current value at once. Run and ProcessMessages share DispatchLoopMessage, which tries
 * accelerators, then dialog navigation, then ordinary dispatch.
 */
#include "win32/platform/application.h"

#include <commctrl.h>

#include <vector>

#include "win32/platform/fault.h"
#include "win32/platform/form.h"

namespace win32 {
namespace {

std::wstring& Separator() {
  static std::wstring separator = L".";
  return separator;
}
SeparatorListener& Listener() {
  static SeparatorListener listener;
  return listener;
}
struct WindowAccelerators {
  HWND window;
  HACCEL table;
};
std::vector<WindowAccelerators>& Accelerators() {
  static std::vector<WindowAccelerators> accelerators;
  return accelerators;
}

std::wstring ExecutablePath() {
  std::vector<wchar_t> path(MAX_PATH);
  // A length equal to the buffer size means the path was cut off, so the buffer doubles and the
  // call repeats: 260, 520, 1040 characters. Failure gives an empty path and so an empty title.
  for (;;) {
    const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (length == 0) return {};
    if (length < path.size()) return std::wstring(path.data(), length);
    path.resize(path.size() * 2);
  }
}

// A separator is one character; what the system holds may be longer (a user
// can type up to three): the first character counts, "." where there is none.
std::wstring OneCharacter(std::wstring text) {
  if (text.empty()) return L".";
  // A surrogate pair is one character in two UTF-16 units; taking only the first would leave half
  // of it.
  const size_t length = (IS_HIGH_SURROGATE(text[0]) && text.size() > 1) ? 2 : 1;
  return text.substr(0, length);
}

void Publish(std::wstring separator) {
  Separator() = OneCharacter(std::move(separator));
  if (Listener()) Listener()(Separator());
}

}  // namespace

std::wstring TitleFromExecutable(std::wstring_view path) {
  const size_t slash = path.find_last_of(L"\\/");
  std::wstring name(slash == std::wstring_view::npos ? path : path.substr(slash + 1));
  const size_t dot = name.find(L'.');
  if (dot != std::wstring::npos) name.resize(dot);
  if (name.size() > 1) {
    // Lower case by the system's rules, as the title of a file name written in
    // capitals should read (only the characters after the first).
    CharLowerBuffW(name.data() + 1, static_cast<DWORD>(name.size() - 1));
  }
  return name;
}

std::wstring UserDecimalSeparator() {
  wchar_t buffer[16] = {};
  // The count includes the terminating null, so 1 means an empty setting and 0 a failure.
  if (GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, buffer, 16) <= 1) return L".";
  return OneCharacter(buffer);
}

std::wstring RegistryDecimalSeparator() {
  wchar_t buffer[16] = {};
  // In bytes: 30 of the buffer's 32 are offered. A value too long for that fails the call and
  // reads as absent.
  DWORD size = sizeof(buffer) - sizeof(wchar_t);
  if (RegGetValueW(HKEY_CURRENT_USER, L"Control Panel\\International", L"sDecimal",
                   RRF_RT_REG_SZ, nullptr, buffer, &size) != ERROR_SUCCESS) {
    return {};
  }
  return buffer;
}

const std::wstring& CurrentDecimalSeparator() { return Separator(); }

void SetSeparatorListener(SeparatorListener listener) {
  Listener() = std::move(listener);
  if (Listener()) Listener()(Separator());
}

void SettingChanged(LPARAM lparam) {
  const auto* area = reinterpret_cast<const wchar_t*>(lparam);
  if (!area || lstrcmpiW(area, L"intl") != 0) return;
  const std::wstring stored = RegistryDecimalSeparator();
  Publish(stored.empty() ? UserDecimalSeparator() : stored);
}

Application::Application() {
  INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
  InitCommonControlsEx(&controls);
  Publish(UserDecimalSeparator());
}

Application::~Application() = default;

const std::wstring& Application::Title() {
  static const std::wstring title = TitleFromExecutable(ExecutablePath());
  return title;
}

HINSTANCE Application::Instance() { return GetModuleHandleW(nullptr); }

void SetWindowAccelerators(HWND window, HACCEL table) {
  auto& all = Accelerators();
  // Dropping the old entry first keeps at most one table per window and makes a null table a
  // removal.
  std::erase_if(all, [window](const WindowAccelerators& each) { return each.window == window; });
  if (window && table) all.push_back({window, table});
}

void DispatchLoopMessage(MSG& message) {
  // Key messages name the focused control, but tables are matched by top-level window. Thread
  // messages have no window and skip both steps.
  HWND root = message.hwnd ? GetAncestor(message.hwnd, GA_ROOT) : nullptr;
  if (root) {
    for (const WindowAccelerators& each : Accelerators()) {
      if (each.window == root && TranslateAcceleratorW(root, each.table, &message)) return;
    }
  }
  // Tab and Shift+Tab move between the controls of the form the message is for.
  if (root && Form::FromHandle(root) && IsDialogMessageW(root, &message)) return;
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

void ProcessMessages() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) {
      // PeekMessageW has already removed WM_QUIT; posting it again lets an enclosing Run loop end
      // with the same status.
      PostQuitMessage(static_cast<int>(message.wParam));
      return;
    }
    DispatchLoopMessage(message);
  }
}

int Application::Run(Form& main_window) {
  main_window.SetQuitsOnDestroy(true);
  main_window.Show();
  MSG message;
  for (;;) {
    // The result is 0 for WM_QUIT but -1 on error, which a plain truth test would take for a
    // message.
    const BOOL got = GetMessageW(&message, nullptr, 0, 0);
    if (got == 0) return static_cast<int>(message.wParam);
    if (got == -1) return 1;
    DispatchLoopMessage(message);
  }
}

}  // namespace win32
