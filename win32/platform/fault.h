// The fault boundary of the Windows head: every handler and every window
// procedure runs its body inside Guard, so an exception never unwinds through a
// window procedure. A caught fault is shown in the error box (or given to the
// reporter a test installed) and the program carries on.
//
// The box: MessageBoxW with the error icon and one OK button, owned by the
// faulting window; its title is the application's title (Application::Title),
// its text the fault's what() with "." appended when its last character sorts
// after "." ("Floating point overflow" -> "Floating point overflow.", "Done!"
// and "Ends." stay as they are).
#pragma once

#include <windows.h>

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace win32 {

// The text shown for a fault's what() (UTF-16).
std::wstring FaultMessage(std::wstring_view what);

// Receives (title, message) of every reported fault.
using FaultReporter = std::function<void(const std::wstring& title, const std::wstring& message)>;

// Installs a reporter in place of the error box; an empty one restores the box.
// Returns the previous reporter (empty when the box was in use).
FaultReporter SetFaultReporter(FaultReporter reporter);

// Shows the fault of the exception currently being handled; the box is owned
// by `owner` (a window of the program, or null).
void ReportCurrentException(HWND owner) noexcept;

// How many faults have been reported so far: a control sees from it that a step
// it triggered ended in a fault (the spin stops repeating).
unsigned FaultCount() noexcept;

// Shows the modal error box (the default reporter).
void ShowErrorBox(HWND owner, const std::wstring& title, const std::wstring& message);

// Runs a handler body; a fault leaving it is reported, never rethrown.
template <typename Body>
void Guard(HWND owner, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportCurrentException(owner);
  }
}

}  // namespace win32
