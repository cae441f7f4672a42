// The application object of the Windows head: registers the window classes,
// starts the common controls (version 6, through the programs' manifest),
// derives the application title from the executable's name, follows the user's
// regional settings and tells the separator listener the decimal separator, and
// runs the message loop until the main window closes.
//
// Title: the file name without its directory, cut at the first ".", every
// character after the first in lower case: L"C:\\x\\BRINAPP.EXE" -> L"Brinapp",
// L"brinapp.exe" -> L"brinapp".
//
// Separator: the user's decimal symbol (GetLocaleInfoEx, LOCALE_SDECIMAL) at
// start, and again on every WM_SETTINGCHANGE whose lParam names "intl"; there it
// is read from HKCU\Control Panel\International sDecimal, where the system keeps
// it (some systems answer GetLocaleInfoEx from what they read at the process's
// start). "." where the setting is absent or empty.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace win32 {

class Form;

std::wstring TitleFromExecutable(std::wstring_view path);

// The decimal separator of the user's regional settings, read now.
std::wstring UserDecimalSeparator();
// The same, as the registry holds it now (HKCU\Control Panel\International);
// empty when the value is absent.
std::wstring RegistryDecimalSeparator();

// The separator in force: as last read (at start, or on the last "intl"
// notification). The spin edit accepts it as a typed character.
const std::wstring& CurrentDecimalSeparator();

// Receives the separator: at once when installed, and again after every "intl"
// notification.
using SeparatorListener = std::function<void(const std::wstring& separator)>;
void SetSeparatorListener(SeparatorListener listener);

// Tells the application of a WM_SETTINGCHANGE (every form passes its own on):
// with "intl" the separator is read again and the listener told.
void SettingChanged(LPARAM lparam);

class Application {
 public:
  Application();
  ~Application();
  Application(const Application&) = delete;
  Application& operator=(const Application&) = delete;

  // Shows the main window at its place, gives it the focus, and runs the message
  // loop until it is destroyed. Returns the exit status (WM_QUIT's).
  int Run(Form& main_window);

  // The application title (from this process's executable).
  static const std::wstring& Title();
  static HINSTANCE Instance();
};

// A top-level window's keyboard commands: every message the loop dispatches for
// the window or one of its descendants goes through TranslateAcceleratorW with
// the table first (its WM_COMMAND goes to the window, lParam 0, HIWORD(wParam) 1).
// A null table removes the window's; the caller keeps the table and destroys it.
void SetWindowAccelerators(HWND window, HACCEL table);

// Runs the messages waiting now (tests), through the same dispatch as Run.
void ProcessMessages();
// Dispatches one message as the loop does: the keyboard commands of the window
// it belongs to, dialog navigation for the form it belongs to, then
// TranslateMessage and DispatchMessage.
void DispatchLoopMessage(MSG& message);

}  // namespace win32
