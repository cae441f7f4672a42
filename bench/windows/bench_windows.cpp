// The Windows programs beside a bare window made the same way
// (bench_bare_window.exe), each started as a process of its own and watched
// from outside, so the programs run as users start them, unchanged:
// * start to first paint with results: from just before CreateProcessW to the
//   moment the window is visible, LabeledEdit3 (1009) reads "500" and neither
//   the window nor any of its descendants has anything left to paint
//   (GetUpdateRect is FALSE for each), polled every millisecond; the programs
//   alternate, one unmeasured start of each first;
// * one spin step: WM_LBUTTONDOWN and WM_LBUTTONUP sent to the arrows (1008,
//   inside the edit 1007) at the upper or lower half, then UpdateWindow on the
//   window (the repaint of what the step invalidated, sent to the program);
//   the whole round trip timed, steps alternating up from 1 and down from 2,
//   each checked by Label3's (1006) caption afterwards;
// * the executables' sizes;
// * the peak working set (GetProcessMemoryInfo through OpenProcess) after the
//   start and a few steps (clicks on "Расчет" for quelapp, which has no spin).
// Rows go to $BENCH_SUMMARY (a Windows path under wine) in bench.sh's format.
//
//   bench_windows.exe BRINAPP TARLAPP QUELAPP BARE [--runs N] [--steps N]
#include <windows.h>
// (needs the types of windows.h, included first)
#include <psapi.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <optional>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "bench/windows/bench_win32.h"
#include "win32/platform/control_ids.h"

namespace {

using benchwin::Now;
using benchwin::Painted;

std::string Narrow(const std::wstring& text) {
  const int n = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
  std::string out(n > 0 ? n - 1 : 0, '\0');
  if (n > 1) WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, out.data(), n, nullptr, nullptr);
  return out;
}

std::wstring FileName(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

// The text of another process's control (WM_GETTEXT is marshalled), "" if it hangs.
std::wstring TextOf(HWND window) {
  wchar_t buffer[256] = {};
  DWORD_PTR copied = 0;
  if (!window || !SendMessageTimeoutW(window, WM_GETTEXT, 256, reinterpret_cast<LPARAM>(buffer),
                                      SMTO_ABORTIFHUNG, 2000, &copied)) {
    return L"";
  }
  return buffer;
}

struct Search {
  DWORD pid;
  HWND found;
};

BOOL CALLBACK MatchProcess(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid == search->pid && IsWindowVisible(window) && !GetWindow(window, GW_OWNER)) {
    search->found = window;
    return FALSE;
  }
  return TRUE;
}

class Child {
 public:
  ~Child() { Close(); }

  // Starts the program; false with a message if it could not be started.
  bool Start(const std::wstring& path) {
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    started_ = Now();
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
      std::fprintf(stderr, "bench_windows: cannot start %s (error %lu)\n", Narrow(path).c_str(),
                   GetLastError());
      return false;
    }
    CloseHandle(info_.hThread);
    return true;
  }

  // Waits (10 s at most) until the window is up and painted and, if `ready_text`
  // is given, LabeledEdit3 reads it; the seconds since Start, or nothing.
  std::optional<double> WaitReady(const wchar_t* ready_text) {
    const double give_up = Now() + 10;
    while (Now() < give_up) {
      if (!form_) {
        Search search{info_.dwProcessId, nullptr};
        EnumWindows(&MatchProcess, reinterpret_cast<LPARAM>(&search));
        form_ = search.found;
      }
      if (form_ && Painted(form_) &&
          (!ready_text || TextOf(GetDlgItem(form_, win32::kLabeledEdit3)) == ready_text)) {
        return Now() - started_;
      }
      if (WaitForSingleObject(info_.hProcess, 1) == WAIT_OBJECT_0) return std::nullopt;
    }
    return std::nullopt;
  }

  HWND form() const { return form_; }

  // PeakWorkingSetSize in bytes, 0 if it cannot be read.
  double PeakWorkingSet() const {
    HANDLE process =
        OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_VM_READ, FALSE, info_.dwProcessId);
    if (!process) return 0;
    PROCESS_MEMORY_COUNTERS counters{sizeof(counters)};
    const bool ok = GetProcessMemoryInfo(process, &counters, sizeof(counters));
    CloseHandle(process);
    return ok ? static_cast<double>(counters.PeakWorkingSetSize) : 0;
  }

  void Close() {
    if (!info_.hProcess) return;
    if (form_) PostMessageW(form_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0) {
      TerminateProcess(info_.hProcess, 1);
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
    info_ = {};
    form_ = nullptr;
  }

 private:
  PROCESS_INFORMATION info_{};
  HWND form_ = nullptr;
  double started_ = 0;
};

// Group 1's and group 2's captions, as Label3 shows them after a step down or up.
const std::wstring kCaptionDown = L"50 % Группа № 1";
const std::wstring kCaptionUp = L"80 % Группа № 2";

struct Steps {
  std::vector<double> seconds;
  std::vector<double> down, up, update;  // the three parts of each round trip
  int wrong = 0;  // steps after which Label3 did not show the expected caption
};

// Alternating up (from 1) and down (from 2) clicks on the spin's arrows, each
// followed by UpdateWindow on the form; the round trips timed.
Steps SpinSteps(HWND form, int count) {
  Steps steps;
  HWND arrows = GetDlgItem(GetDlgItem(form, win32::kSpinEdit3), win32::kSpinEdit3Buttons);
  RECT client{};
  if (!arrows || !GetClientRect(arrows, &client)) {
    steps.wrong = count;
    return steps;
  }
  const LPARAM upper = MAKELPARAM(client.right / 2, client.bottom / 4);
  const LPARAM lower = MAKELPARAM(client.right / 2, client.bottom * 3 / 4);
  HWND label = GetDlgItem(form, win32::kLabel3);
  for (int i = 0; i < count; ++i) {
    const bool up = i % 2 == 0;
    const LPARAM at = up ? upper : lower;
    const double start = Now();
    SendMessageW(arrows, WM_LBUTTONDOWN, MK_LBUTTON, at);
    const double pressed = Now();
    SendMessageW(arrows, WM_LBUTTONUP, 0, at);
    const double released = Now();
    UpdateWindow(form);
    const double end = Now();
    steps.seconds.push_back(end - start);
    steps.down.push_back(pressed - start);
    steps.up.push_back(released - pressed);
    steps.update.push_back(end - released);
    if (TextOf(label) != (up ? kCaptionUp : kCaptionDown)) ++steps.wrong;
    Sleep(1);  // the program idle again before the next step
  }
  return steps;
}

std::string Ms(double seconds) { return bench::Duration(seconds); }

void PrintSeries(const char* name, const std::vector<double>& seconds) {
  std::printf("  %-28s median %s, quartiles %s .. %s, least %s (%zu)\n", name,
              Ms(bench::Median(seconds)).c_str(), Ms(bench::Quantile(seconds, 0.25)).c_str(),
              Ms(bench::Quantile(seconds, 0.75)).c_str(), Ms(bench::Quantile(seconds, 0)).c_str(),
              seconds.size());
}

bool StartToPaint(const std::wstring& subject, const std::wstring& peer, int runs) {
  std::vector<double> series[2];
  const std::wstring* paths[2] = {&subject, &peer};
  for (int run = -1; run < runs; ++run) {  // run -1: one unmeasured start of each
    for (int k = 0; k < 2; ++k) {
      const int which = (run & 1) ? 1 - k : k;  // the order alternates
      Child child;
      if (!child.Start(*paths[which])) return false;
      const std::optional<double> seconds = child.WaitReady(L"500");
      if (!seconds) {
        std::fprintf(stderr, "bench_windows: %s showed no painted window with results\n",
                     Narrow(FileName(*paths[which])).c_str());
        return false;
      }
      if (run >= 0) series[which].push_back(*seconds);
    }
  }
  std::printf("Start to first paint with results (%d runs each, alternating):\n", runs);
  PrintSeries("brinapp.exe", series[0]);
  PrintSeries("bench_bare_window.exe", series[1]);
  const double s = bench::Median(series[0]), p = bench::Median(series[1]);
  const double ratio = s / p;
  bench::SummaryRow(bench::Format("Windows: brinapp.exe start to first paint with results, "
                                  "wine64 (%d runs)",
                                  runs),
                    Ms(s), Ms(p) + " (bare Win32 window)", bench::Format("%.2fx", ratio),
                    "<= 1.05x",
                    bench::Verdict(ratio <= 1.05, bench::Format("+%.1f ms", (s - p) * 1e3)));
  return true;
}

bool SpinStep(const std::wstring& subject, const std::wstring& peer, int count) {
  Steps steps[2];
  const std::wstring* paths[2] = {&subject, &peer};
  for (int k = 0; k < 2; ++k) {
    Child child;
    if (!child.Start(*paths[k]) || !child.WaitReady(L"500")) return false;
    SpinSteps(child.form(), 20);  // unmeasured
    steps[k] = SpinSteps(child.form(), count);
  }
  std::printf("One spin step: arrow down and up, UpdateWindow (%d steps):\n", count);
  const char* names[2] = {"brinapp.exe", "bench_bare_window.exe"};
  for (int k = 0; k < 2; ++k) {
    PrintSeries(names[k], steps[k].seconds);
    std::printf("    of which WM_LBUTTONDOWN %s, WM_LBUTTONUP %s, UpdateWindow %s\n",
                Ms(bench::Median(steps[k].down)).c_str(), Ms(bench::Median(steps[k].up)).c_str(),
                Ms(bench::Median(steps[k].update)).c_str());
  }
  const double s = bench::Median(steps[0].seconds), p = bench::Median(steps[1].seconds);
  const bool right = steps[0].wrong == 0 && steps[1].wrong == 0;
  // Judged in the program's own process (bench_spin_step): here the figure holds
  // wine's messages between two processes too, for information.
  bench::SummaryRow(
      bench::Format("  one spin step sent from another process, wine64 (%d), for information",
                    count),
      Ms(s), Ms(p) + " (bare window: one static's text)", bench::Format("%.2fx", s / p), "-",
      right ? bench::Format("the program's own share (subject - peer) %s", Ms(s - p).c_str())
            : bench::Format("NOT met: %d / %d steps showed the wrong group", steps[0].wrong,
                            steps[1].wrong));
  return true;
}

void Sizes(const std::vector<std::wstring>& programs) {
  for (const std::wstring& path : programs) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data)) continue;
    const double kib =
        (static_cast<double>(data.nFileSizeHigh) * 4294967296.0 + data.nFileSizeLow) / 1024;
    bench::SummaryRow("Windows: " + Narrow(FileName(path)) + " size (stripped, static)",
                      bench::Format("%.0f KiB", kib), "-", "-", "<= 1024 KiB",
                      bench::Verdict(kib <= 1024, "too large"));
  }
}

// The median peak working set of three starts, each with a few steps.
double PeakOf(const std::wstring& path, bool spin) {
  std::vector<double> peaks;
  for (int i = 0; i < 3; ++i) {
    Child child;
    if (!child.Start(path) || !child.WaitReady(nullptr)) return 0;
    if (spin) {
      SpinSteps(child.form(), 10);
    } else {
      HWND button = GetDlgItem(child.form(), win32::kButton1);
      for (int k = 0; k < 10; ++k) SendMessageW(button, BM_CLICK, 0, 0);
    }
    UpdateWindow(child.form());
    peaks.push_back(child.PeakWorkingSet());
  }
  return bench::Median(peaks);
}

void Memory(const std::vector<std::wstring>& programs, const std::wstring& peer) {
  const double bare = PeakOf(peer, true);
  std::printf("Peak working set (GetProcessMemoryInfo, median of 3 starts):\n");
  std::printf("  %-28s %.1f MiB\n", "bench_bare_window.exe", bare / 1048576);
  for (const std::wstring& path : programs) {
    const bool spin = FileName(path) != L"quelapp.exe";
    const double peak = PeakOf(path, spin);
    std::printf("  %-28s %.1f MiB\n", Narrow(FileName(path)).c_str(), peak / 1048576);
    const bool readable = peak > 0 && bare > 0;
    const double ratio = readable ? peak / bare : 0;
    bench::SummaryRow("Windows: " + Narrow(FileName(path)) + " peak working set, wine64",
                      bench::Format("%.1f MiB", peak / 1048576),
                      bench::Format("%.1f MiB (bare window)", bare / 1048576),
                      bench::Format("%.2fx", ratio), "<= 1.2x",
                      readable ? bench::Verdict(ratio <= 1.2, "above the bare window's")
                               : "not measured: GetProcessMemoryInfo gave 0");
  }
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> positional;
  int runs = 15, steps = 500;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--runs" && i + 1 < argc) {
      runs = std::max(1, _wtoi(argv[++i]));
    } else if (arg == L"--steps" && i + 1 < argc) {
      steps = std::max(2, _wtoi(argv[++i]));
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 4) {
    std::fprintf(stderr,
                 "usage: bench_windows BRINAPP TARLAPP QUELAPP BARE [--runs N] [--steps N]\n");
    return 2;
  }
  const std::vector<std::wstring> programs(positional.begin(), positional.begin() + 3);
  const std::wstring& brinapp = positional[0];
  const std::wstring& bare = positional[3];
  bool ok = StartToPaint(brinapp, bare, runs);
  ok = SpinStep(brinapp, bare, steps) && ok;
  Sizes(programs);
  Memory(programs, bare);
  std::fflush(stdout);
  return ok ? 0 : 1;
}
