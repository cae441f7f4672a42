// The fault boundary: every handler runs inside Guard, so an exception never
// unwinds through a Qt frame. A caught fault is shown in the error box (or given
// to the reporter a test installed) and the program carries on.
//
// The box: error icon, one OK button, the application title as window title (an
// empty title stays empty on screen), and
// the message with "." appended when its last character sorts after "."
// ("Floating point overflow" -> "Floating point overflow.", "Done!" stays).
#pragma once

#include <QString>
#include <exception>
#include <functional>
#include <utility>

class QWidget;

namespace platform {

// The text shown for a fault's what(): a period is appended when the last
// character's code is above that of ".".
QString FaultMessage(const QString& what);

// Receives (title, message) of every reported fault.
using FaultReporter = std::function<void(const QString& title, const QString& message)>;

// Installs a reporter in place of the error box; an empty one restores the box.
// Returns the previous reporter (empty when the box was in use).
FaultReporter SetFaultReporter(FaultReporter reporter);

// Shows the fault of the exception currently being handled, raised by a handler
// of `raiser`'s window.
void ReportCurrentException(QWidget* raiser = nullptr) noexcept;

// How many faults have been reported so far; lets a control see that a step it
// triggered ended in a fault.
unsigned FaultCount() noexcept;

// The window whose handler raised the fault being reported (set for the length
// of the report; null outside one).
QWidget* FaultingWindow() noexcept;

// Runs a handler body; a fault leaving it is reported, never rethrown. The box
// belongs to the window of `raiser` (or, without one, to the active window).
template <typename Body>
void Guard(QWidget* raiser, Body&& body) noexcept {
  try {
    body();
  } catch (...) {
    ReportCurrentException(raiser);
  }
}
template <typename Body>
void Guard(Body&& body) noexcept {
  Guard(nullptr, std::forward<Body>(body));
}

// Shows the modal error box for a message (the default reporter). The box is
// transient for `owner` (by default the faulting window, else the active one) and
// centred on it; when it closes, that window is active again with the focus
// where it was, whether or not a window manager would see to it.
void ShowErrorBox(const QString& title, const QString& message, QWidget* owner = nullptr);

}  // namespace platform
