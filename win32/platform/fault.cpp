/*
 * Turns the exception being handled into a message and gives it to the installed reporter or, with
 * none installed, to a modal box. The reporter and the fault count are shared by the whole
 * program, and the reporter is looked up afresh at each fault.
 */
#include "win32/platform/fault.h"

#include <atomic>
#include <stdexcept>

#include "win32/platform/application.h"
#include "win32/platform/control.h"

namespace win32 {
namespace {

FaultReporter& Reporter() {
  static FaultReporter reporter;
  return reporter;
}
std::atomic<unsigned> fault_count{0};

}  // namespace

std::wstring FaultMessage(std::wstring_view what) {
  std::wstring message(what);
  if (!message.empty() && message.back() > L'.') message += L'.';
  return message;
}

FaultReporter SetFaultReporter(FaultReporter reporter) {
  FaultReporter previous = std::move(Reporter());
  Reporter() = std::move(reporter);
  return previous;
}

unsigned FaultCount() noexcept { return fault_count.load(); }

void ShowErrorBox(HWND owner, const std::wstring& title, const std::wstring& message) {
  MessageBoxW(owner, message.c_str(), title.c_str(), MB_OK | MB_ICONERROR);
}

void ReportCurrentException(HWND owner) noexcept {
  // Counted before any step that can fail, so the count rises even when no message can be built.
  ++fault_count;
  try {
    std::wstring what;
    try {
      // Rethrows the exception in flight to sort it by type, so the function must be called from
      // within a catch block, as Guard does.
      throw;
    } catch (const std::exception& fault) {
      what = Widen(fault.what());
    } catch (...) {
      what = L"Unknown exception";
    }
    const std::wstring message = FaultMessage(what);
    if (Reporter()) {
      Reporter()(Application::Title(), message);
    } else {
      ShowErrorBox(owner, Application::Title(), message);
    }
  } catch (...) {
    // Out of memory while reporting: nothing more can be shown.
  }
}

}  // namespace win32
