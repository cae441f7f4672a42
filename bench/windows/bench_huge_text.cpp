// A huge text in brinapp.exe's edit, from outside the program as a user's paste
// and click reach it: N characters (1 M by default) written into LabeledEdit1
// (1003, WM_SETTEXT), the window painted, the edit clicked (the focus and the
// caret), the text read back (WM_GETTEXT), then "Расчет" (1002) pressed until
// the error box shows (found among the program's windows, "#32770"), and the
// box closed. Beside it, for information, the same steps with the system's EDIT
// of the bare window (bench_bare_window.exe, the same IDs), with a text it
// finishes with (20 k characters by default: under wine its time grows with the
// square of the length), and brinapp.exe with that text too.
//
//   bench_huge_text.exe BRINAPP BARE [--chars N] [--peer-chars M]
#include <windows.h>

#include <algorithm>
#include <cstdio>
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

struct Search {
  DWORD pid;
  const wchar_t* class_name;  // null: the unowned top-level window
  HWND found;
};

BOOL CALLBACK MatchProcess(HWND window, LPARAM data) {
  auto* search = reinterpret_cast<Search*>(data);
  DWORD pid = 0;
  GetWindowThreadProcessId(window, &pid);
  if (pid != search->pid || !IsWindowVisible(window)) return TRUE;
  wchar_t name[64] = {};
  GetClassNameW(window, name, 64);
  const bool wanted = search->class_name ? std::wcscmp(name, search->class_name) == 0
                                         : GetWindow(window, GW_OWNER) == nullptr;
  if (!wanted) return TRUE;
  search->found = window;
  return FALSE;
}

HWND WindowOf(DWORD pid, const wchar_t* class_name) {
  Search search{pid, class_name, nullptr};
  EnumWindows(&MatchProcess, reinterpret_cast<LPARAM>(&search));
  return search.found;
}

// Polls `ready` every millisecond for `seconds` at most; the time it took.
template <typename Ready>
std::optional<double> Until(Ready ready, double seconds) {
  const double start = Now(), give_up = start + seconds;
  while (Now() < give_up) {
    if (ready()) return Now() - start;
    Sleep(1);
  }
  return std::nullopt;
}

struct Figures {
  double set = 0, paint = 0, click = 0, read = 0;
  std::optional<double> box;  // Расчет to the error box, when it was pressed
  bool ok = false;
};

class Program {
 public:
  ~Program() {
    if (!info_.hProcess) return;
    if (form_) PostMessageW(form_, WM_CLOSE, 0, 0);
    if (WaitForSingleObject(info_.hProcess, 5000) != WAIT_OBJECT_0) {
      TerminateProcess(info_.hProcess, 1);
      WaitForSingleObject(info_.hProcess, 5000);
    }
    CloseHandle(info_.hProcess);
  }

  bool Start(const std::wstring& path) {
    std::wstring command = L"\"" + path + L"\"";
    STARTUPINFOW startup{sizeof(startup)};
    if (!CreateProcessW(path.c_str(), command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &startup, &info_)) {
      return false;
    }
    CloseHandle(info_.hThread);
    return Until(
               [&] {
                 if (!form_) form_ = WindowOf(info_.dwProcessId, nullptr);
                 return form_ && Painted(form_);
               },
               20)
        .has_value();
  }

  // The steps with `text`; Расчет pressed when `press`.
  Figures Measure(const std::wstring& text, bool press) {
    Figures f;
    HWND edit = GetDlgItem(form_, win32::kLabeledEdit1);
    if (!edit) return f;
    constexpr double kLong = 3600;  // a quadratic path is waited for, up to an hour
    double t = Now();
    DWORD_PTR result = 0;
    if (!SendMessageTimeoutW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()),
                             SMTO_NORMAL, static_cast<UINT>(kLong * 1000), &result)) {
      return f;
    }
    f.set = Now() - t;
    const std::optional<double> paint = Until([&] { return Painted(form_); }, kLong);
    if (!paint) return f;
    f.paint = *paint;
    t = Now();
    SendMessageW(edit, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(4, 4));
    SendMessageW(edit, WM_LBUTTONUP, 0, MAKELPARAM(4, 4));
    UpdateWindow(form_);
    f.click = Now() - t;
    t = Now();
    std::wstring back(text.size() + 1, L'\0');
    const LRESULT got =
        SendMessageW(edit, WM_GETTEXT, back.size(), reinterpret_cast<LPARAM>(back.data()));
    f.read = Now() - t;
    if (static_cast<size_t>(got) != text.size() || back.compare(0, text.size(), text) != 0) {
      std::fprintf(stderr, "bench_huge_text: the text read back differs\n");
      return f;
    }
    if (press) {
      PostMessageW(GetDlgItem(form_, win32::kButton1), BM_CLICK, 0, 0);
      HWND box = nullptr;
      f.box =
          Until([&] { return (box = WindowOf(info_.dwProcessId, L"#32770")) != nullptr; }, kLong);
      if (!f.box) return f;
      wchar_t message[200] = {};
      GetDlgItemTextW(box, 0xFFFF, message, 200);
      std::printf("  the box says: %ls\n", message);
      PostMessageW(box, WM_COMMAND, IDOK, 0);
      Until([&] { return !IsWindow(box) || !IsWindowVisible(box); }, 10);
    }
    f.ok = true;
    return f;
  }

 private:
  PROCESS_INFORMATION info_{};
  HWND form_ = nullptr;
};

std::string Ms(double seconds) { return bench::Duration(seconds); }

std::string Steps(const Figures& f) {
  return "set " + Ms(f.set) + ", painted " + Ms(f.paint) + ", clicked " + Ms(f.click) + ", read " +
         Ms(f.read);
}

// Digits only, as a pasted number would be (the reader's error box follows:
// far beyond any double).
std::wstring Text(size_t n) { return std::wstring(n, L'7'); }

}  // namespace

int wmain(int argc, wchar_t** argv) {
  std::vector<std::wstring> positional;
  size_t chars = 1'000'000, peer_chars = 20'000;
  for (int i = 1; i < argc; ++i) {
    const std::wstring arg = argv[i];
    if (arg == L"--chars" && i + 1 < argc) {
      chars = std::max(1, _wtoi(argv[++i]));
    } else if (arg == L"--peer-chars" && i + 1 < argc) {
      peer_chars = std::max(1, _wtoi(argv[++i]));
    } else {
      positional.push_back(arg);
    }
  }
  if (positional.size() != 2) {
    std::fprintf(stderr, "usage: bench_huge_text BRINAPP BARE [--chars N] [--peer-chars M]\n");
    return 2;
  }
  Figures huge, small, peer;
  {
    Program brinapp;
    if (!brinapp.Start(positional[0])) return 1;
    small = brinapp.Measure(Text(peer_chars), false);
    huge = brinapp.Measure(Text(chars), true);
  }
  {
    Program bare;
    if (!bare.Start(positional[1])) return 1;
    peer = bare.Measure(Text(peer_chars), false);
  }
  if (!huge.ok || !small.ok || !peer.ok) {
    std::fprintf(stderr, "bench_huge_text: a step did not finish\n");
    return 1;
  }
  std::printf("%zu characters into brinapp.exe's LabeledEdit1: %s; Расчет to the error box %s\n",
              chars, Steps(huge).c_str(), Ms(*huge.box).c_str());
  std::printf("%zu characters: brinapp.exe %s\n", peer_chars, Steps(small).c_str());
  std::printf("%zu characters: the system's EDIT (bare window) %s\n", peer_chars,
              Steps(peer).c_str());
  const double total = huge.set + huge.paint + huge.click + huge.read + *huge.box;
  bench::SummaryRow(
      bench::Format("Windows: %zu k characters into LabeledEdit1, Расчет to the error box, wine64",
                    chars / 1000),
      Ms(total) + " (" + Steps(huge) + ", box " + Ms(*huge.box) + ")", "-", "-", "finishes", "met");
  const double s = small.set + small.paint + small.click, p = peer.set + peer.paint + peer.click;
  bench::SummaryRow(bench::Format("  %zu k characters set, painted and clicked, for information",
                                  peer_chars / 1000),
                    Ms(s), Ms(p) + " (the system's EDIT)", bench::Format("%.2fx", s / p), "-",
                    "the system's EDIT is quadratic in the length under wine");
  std::fflush(stdout);
  return 0;
}
