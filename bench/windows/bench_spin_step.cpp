// One spin step of the real calculator window, in its own process as a user's
// click reaches it: the arrow's press and release posted to the arrows' queue,
// the messages dispatched by the program's own loop (the step, the
// recalculation, every text written), then everything painted. Beside it the
// same round in a bare window whose arrow only writes one static's text.
// Prints the medians and adds the row to $BENCH_SUMMARY (bench/summary.h).
//   bench_spin_step.exe [steps]     (default 500)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "win32/apps/brinapp/brin_form.h"
#include "win32/platform/control_ids.h"
#include "win32/window/startup.h"

namespace {

double Now() {
  LARGE_INTEGER frequency, counter;
  QueryPerformanceFrequency(&frequency);
  QueryPerformanceCounter(&counter);
  return static_cast<double>(counter.QuadPart) / static_cast<double>(frequency.QuadPart);
}

// Posts a click at (x, y) of `target`, runs the loop until nothing is waiting
// and `form` has nothing left to paint; returns the seconds it took.
double Round(HWND target, int x, int y, HWND form) {
  const double start = Now();
  PostMessageW(target, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
  PostMessageW(target, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
  win32::ProcessMessages();
  UpdateWindow(form);
  RedrawWindow(form, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
  return Now() - start;
}

// The peer: a window with a static and a child that, clicked, writes the static's text.
LRESULT CALLBACK PeerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_LBUTTONUP) {
    static bool flip = false;
    flip = !flip;
    SetWindowTextW(GetDlgItem(GetParent(window), win32::kLabel3),
                   flip ? L"80 % Группа № 2" : L"50 % Группа № 1");
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND MakePeer(HWND* arrows) {
  WNDCLASSW arrows_class{};
  arrows_class.lpfnWndProc = PeerProc;
  arrows_class.hInstance = GetModuleHandleW(nullptr);
  arrows_class.lpszClassName = L"BenchPeerArrows";
  arrows_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&arrows_class);
  WNDCLASSW form_class{};
  form_class.lpfnWndProc = DefWindowProcW;
  form_class.hInstance = GetModuleHandleW(nullptr);
  form_class.lpszClassName = L"BenchPeerForm";
  form_class.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
  RegisterClassW(&form_class);
  HWND form = CreateWindowExW(0, L"BenchPeerForm", L"peer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                              92, 108, 735, 375, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  CreateWindowExW(0, L"STATIC", L"50 % Группа № 1", WS_CHILD | WS_VISIBLE, 176, 8, 100, 13, form,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(win32::kLabel3)), nullptr, nullptr);
  *arrows = CreateWindowExW(0, L"BenchPeerArrows", L"", WS_CHILD | WS_VISIBLE, 280, 8, 15, 22,
                            form, nullptr, nullptr, nullptr);
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  return form;
}

}  // namespace

int main(int argc, char** argv) {
  const int steps = argc > 1 ? std::atoi(argv[1]) : 500;
  win32::Application application;
  win32::FollowRegionalSeparator();
  TBrinForm form;
  form.Show();
  win32::ProcessMessages();
  HWND arrows = form.SpinEdit3.buttons();
  RECT r{};
  GetClientRect(arrows, &r);
  HWND peer_arrows = nullptr;
  HWND peer = MakePeer(&peer_arrows);
  win32::ProcessMessages();

  std::vector<double> subject, bare;
  int wrong = 0;
  for (int i = -20; i < steps; ++i) {  // the first 20 unmeasured
    const bool up = i % 2 == 0;         // 1 -> 2 -> 1 ...
    const double s = Round(arrows, r.right / 2, up ? 2 : r.bottom - 3, form.hwnd());
    if (form.Label3.Text() != (up ? L"80 % Группа № 2" : L"50 % Группа № 1")) ++wrong;
    const double p = Round(peer_arrows, 7, 5, peer);
    if (i >= 0) {
      subject.push_back(s);
      bare.push_back(p);
    }
  }
  const double s = bench::Median(subject), p = bench::Median(bare);
  std::printf("One spin step in the program's own loop (%d steps): %s; bare window %s\n", steps,
              bench::Duration(s).c_str(), bench::Duration(p).c_str());
  bench::SummaryRow(
      bench::Format("Windows: one spin step (arrow, recalculation, repaint), in process, wine64 (%d)",
                    steps),
      bench::Duration(s), bench::Duration(p) + " (bare window: one static's text)",
      bench::Format("%.2fx", s / p), "<= 1 ms",
      wrong ? bench::Format("NOT met: %d steps showed the wrong group", wrong)
            : bench::Verdict(s <= 1e-3, bench::Format("%s", bench::Duration(s).c_str())));
  DestroyWindow(peer);
  return wrong ? 1 : 0;
}
