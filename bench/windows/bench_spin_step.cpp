// One spin step of the real calculator window, in its own process as a user's
// click reaches it: the arrow's press and release posted to the arrows' queue,
// the messages dispatched by the program's own loop (the step, the
// recalculation, every text written), then everything painted. Beside it the
// same round in a bare window whose arrow only writes one static's text, and,
// for information, in a bare window of the standard controls that writes what
// the program's step writes (the common controls' up-down with its edit, a
// static, an edit and a list view of five values): the least the same repaints
// cost on this system, with no calculation.
// Prints the medians and adds the rows to $BENCH_SUMMARY (bench/summary.h).
//   bench_spin_step.exe [steps]     (default 500)
#include <windows.h>
// (commctrl.h needs the types of windows.h)
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "bench/windows/bench_win32.h"
#include "win32/apps/brinapp/brin_form.h"
#include "win32/platform/control_ids.h"
#include "win32/window/startup.h"

namespace {

using benchwin::Now;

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
  benchwin::RegisterPeerClass(L"BenchPeerArrows", PeerProc);
  benchwin::RegisterPeerClass(L"BenchPeerForm", DefWindowProcW);
  HWND form =
      CreateWindowExW(0, L"BenchPeerForm", L"peer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 92, 108,
                      735, 375, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  CreateWindowExW(0, L"STATIC", L"50 % Группа № 1", WS_CHILD | WS_VISIBLE, 176, 8, 100, 13, form,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(win32::kLabel3)), nullptr, nullptr);
  *arrows = CreateWindowExW(0, L"BenchPeerArrows", L"", WS_CHILD | WS_VISIBLE, 280, 8, 15, 22, form,
                            nullptr, nullptr, nullptr);
  ShowWindow(form, SW_SHOW);
  UpdateWindow(form);
  return form;
}

// The peer of standard controls: the up-down's change (EN_CHANGE of its edit)
// writes the group's text, the actual power and five list view cells.
HWND g_full_label = nullptr, g_full_power = nullptr, g_full_list = nullptr, g_full_edit = nullptr;

LRESULT CALLBACK FullPeerProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_COMMAND && HIWORD(wparam) == EN_CHANGE &&
      reinterpret_cast<HWND>(lparam) == g_full_edit && g_full_list) {
    wchar_t text[16] = {};
    GetWindowTextW(g_full_edit, text, 16);
    const bool two = text[0] == L'2';
    SetWindowTextW(g_full_label, two ? L"80 % Группа № 2" : L"50 % Группа № 1");
    SetWindowTextW(g_full_power, two ? L"800" : L"500");
    for (int row = 0; row < 5; ++row) {
      wchar_t value[32];
      swprintf(value, 32, L"%d,%d", two ? 80 + row : 50 + row, row);
      LVITEMW item{};
      item.iSubItem = 1;
      item.pszText = value;
      SendMessageW(g_full_list, LVM_SETITEMTEXTW, row, reinterpret_cast<LPARAM>(&item));
    }
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

HWND MakeFullPeer(HWND* arrows) {
  INITCOMMONCONTROLSEX init{sizeof init, ICC_UPDOWN_CLASS | ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&init);
  benchwin::RegisterPeerClass(L"BenchFullPeerForm", FullPeerProc);
  HWND form =
      CreateWindowExW(0, L"BenchFullPeerForm", L"peer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 92,
                      108, 735, 375, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  const HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
  auto child = [&](DWORD ex, const wchar_t* cls, const wchar_t* text, DWORD style, RECT r) {
    HWND w = CreateWindowExW(ex, cls, text, WS_CHILD | WS_VISIBLE | style, r.left, r.top, r.right,
                             r.bottom, form, nullptr, GetModuleHandleW(nullptr), nullptr);
    SendMessageW(w, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    return w;
  };
  g_full_label = child(0, L"STATIC", L"50 % Группа № 1", 0, {176, 8, 100, 13});
  g_full_power = child(WS_EX_CLIENTEDGE, L"EDIT", L"500", ES_AUTOHSCROLL, {176, 120, 121, 21});
  HWND list = child(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", LVS_REPORT | LVS_NOSORTHEADER,
                    {330, 80, 316, 190});
  for (int column = 0; column < 2; ++column) {
    LVCOLUMNW c{};
    c.mask = LVCF_WIDTH;
    c.cx = 150;
    SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
  }
  for (int row = 0; row < 5; ++row) {
    LVITEMW item{};
    item.mask = LVIF_TEXT;
    item.iItem = row;
    item.pszText = const_cast<wchar_t*>(L"Величина");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
  }
  g_full_edit = child(WS_EX_CLIENTEDGE, L"EDIT", L"1", ES_AUTOHSCROLL, {280, 8, 60, 22});
  *arrows =
      child(0, UPDOWN_CLASSW, L"", UDS_SETBUDDYINT | UDS_ALIGNRIGHT | UDS_ARROWKEYS, {0, 0, 0, 0});
  SendMessageW(*arrows, UDM_SETBUDDY, reinterpret_cast<WPARAM>(g_full_edit), 0);
  SendMessageW(*arrows, UDM_SETRANGE32, 1, 6);
  SendMessageW(*arrows, UDM_SETPOS32, 0, 1);
  g_full_list = list;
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

  std::vector<double> subject, bare, standard;
  int wrong = 0, full_wrong = 0;
  for (int i = -20; i < steps; ++i) {  // the first 20 unmeasured
    const bool up = i % 2 == 0;        // 1 -> 2 -> 1 ...
    const double s = Round(arrows, r.right / 2, up ? 2 : r.bottom - 3, form.hwnd());
    if (form.Label3.Text() != (up ? L"80 % Группа № 2" : L"50 % Группа № 1")) ++wrong;
    const double p = Round(peer_arrows, 7, 5, peer);
    if (i >= 0) {
      subject.push_back(s);
      bare.push_back(p);
    }
  }
  // The standard controls alone, after the others: their up-down takes the
  // focus to its edit, and a round after the program's would activate its
  // window each time.
  HWND full_arrows = nullptr;
  HWND full = MakeFullPeer(&full_arrows);
  RECT fr{};
  GetClientRect(full_arrows, &fr);
  win32::ProcessMessages();
  for (int i = -20; i < steps; ++i) {
    const bool up = i % 2 == 0;
    const double f = Round(full_arrows, fr.right / 2, up ? 2 : fr.bottom - 3, full);
    if (SendMessageW(full_arrows, UDM_GETPOS32, 0, 0) != (up ? 2 : 1)) ++full_wrong;
    if (i >= 0) standard.push_back(f);
  }
  const double s = bench::Median(subject), p = bench::Median(bare), f = bench::Median(standard);
  std::printf(
      "One spin step in the program's own loop (%d steps): %s; bare window %s; standard controls "
      "writing the same %s\n",
      steps, bench::Duration(s).c_str(), bench::Duration(p).c_str(), bench::Duration(f).c_str());
  bench::SummaryRow(
      bench::Format(
          "Windows: one spin step (arrow, recalculation, repaint), in process, wine64 (%d)", steps),
      bench::Duration(s), bench::Duration(p) + " (bare window: one static's text)",
      bench::Format("%.2fx", s / p), "<= 1 ms",
      wrong ? bench::Format("NOT met: %d steps showed the wrong group", wrong)
            : bench::Verdict(s <= 1e-3, bench::Format("%s", bench::Duration(s).c_str())));
  bench::SummaryRow(
      bench::Format("  the same step in standard controls (up-down, static, edit, list view), no "
                    "calculation, for information (%d)",
                    steps),
      bench::Duration(s), bench::Duration(f) + " (bare window of standard controls)",
      bench::Format("%.2fx", s / f), "-",
      full_wrong ? bench::Format("the standard up-down missed %d steps", full_wrong)
                 : bench::Format("the repaints alone cost %s here", bench::Duration(f).c_str()));
  DestroyWindow(full);
  DestroyWindow(peer);
  return wrong ? 1 : 0;
}
