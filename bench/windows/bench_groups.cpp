// The "Все группы" window and the CSV report of the real calculator window, in
// its own process as the program runs them: Ctrl+G's command sent to the
// window, then its messages dispatched by the program's loop until the groups
// window is shown and nothing of it is left to paint; the first opening in the
// process (the window class, the fonts and the chart made for the first time)
// and the openings after it was closed (Escape), each measured anew. Beside it
// the peer: a bare top-level window of the same size with a list view of the
// same 7 x 7 texts, first made and made again. Then the report written (the
// six groups calculated, the CSV through batch/, a temporary file, flushed and
// moved into place), beside the same bytes written straight to a file.
// Prints the medians and adds the rows to $BENCH_SUMMARY (bench/summary.h).
//   bench_groups.exe [openings]     (default 50)
#include <windows.h>
// (needs the types of windows.h, included first)
#include <commctrl.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/summary.h"
#include "bench/windows/bench_win32.h"
#include "win32/apps/brinapp/brin_form.h"
#include "win32/window/groups_form.h"
#include "win32/window/report_saving.h"
#include "win32/window/startup.h"
#include "win32/window/window_commands.h"

namespace {

using benchwin::Now;

void PaintAll(HWND window) {
  win32::ProcessMessages();
  UpdateWindow(window);
  RedrawWindow(window, nullptr, nullptr, RDW_UPDATENOW | RDW_ALLCHILDREN);
}

// Ctrl+G's command to the calculator window until the groups window is painted.
double OpenGroups(win32::CalculatorForm& form) {
  const double start = Now();
  PostMessageW(form.hwnd(), WM_COMMAND, win32::kAllGroupsCommand, 0);
  win32::ProcessMessages();
  if (!form.groupsForm()) return -1;
  PaintAll(form.groupsForm()->hwnd());
  return Now() - start;
}

void CloseGroups(win32::CalculatorForm& form) {
  if (win32::GroupsForm* groups = form.groupsForm()) {
    PostMessageW(groups->hwnd(), WM_COMMAND, win32::kCloseCommand, 0);
  }
  win32::ProcessMessages();
}

// The peer: a top-level window of the groups window's outer size with a report
// list view as large as its table, filled with the same texts.
double OpenPeer(const win32::GroupsForm& like, HWND* made) {
  RECT outer{}, table{};
  GetWindowRect(like.hwnd(), &outer);
  GetWindowRect(like.table().hwnd(), &table);
  const double start = Now();
  HWND window =
      CreateWindowExW(0, L"BenchGroupsPeer", L"peer", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                      outer.left, outer.top, outer.right - outer.left, outer.bottom - outer.top,
                      nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  HWND list =
      CreateWindowExW(WS_EX_CLIENTEDGE, WC_LISTVIEWW, L"", WS_CHILD | WS_VISIBLE | LVS_REPORT, 8, 8,
                      table.right - table.left, table.bottom - table.top, window, nullptr,
                      GetModuleHandleW(nullptr), nullptr);
  SendMessageW(list, WM_SETFONT, SendMessageW(like.table().hwnd(), WM_GETFONT, 0, 0), FALSE);
  for (int column = 0; column < 7; ++column) {
    std::wstring heading = like.table().Cell(column, 0);
    LVCOLUMNW c{};
    c.mask = LVCF_TEXT | LVCF_WIDTH;
    c.cx = like.table().ColWidth();
    c.pszText = heading.data();
    SendMessageW(list, LVM_INSERTCOLUMNW, column, reinterpret_cast<LPARAM>(&c));
  }
  for (int row = 1; row < 7; ++row) {
    for (int column = 0; column < 7; ++column) {
      std::wstring text = like.table().Cell(column, row);
      LVITEMW item{};
      item.mask = LVIF_TEXT;
      item.iItem = row - 1;
      item.iSubItem = column;
      item.pszText = text.data();
      SendMessageW(list, column == 0 ? LVM_INSERTITEMW : LVM_SETITEMW, 0,
                   reinterpret_cast<LPARAM>(&item));
    }
  }
  ShowWindow(window, SW_SHOW);
  SetForegroundWindow(window);
  SetFocus(list);
  PaintAll(window);
  *made = window;
  return Now() - start;
}

std::wstring TempFolder() {
  wchar_t base[MAX_PATH] = {};
  GetTempPathW(MAX_PATH, base);
  std::wstring folder =
      std::wstring(base) + L"bench-groups-" + std::to_wstring(GetCurrentProcessId());
  CreateDirectoryW(folder.c_str(), nullptr);
  return folder;
}

// The same bytes written straight to a file.
double PlainWrite(const std::wstring& path, const std::string& bytes) {
  const double start = Now();
  HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                            FILE_ATTRIBUTE_NORMAL, nullptr);
  DWORD written = 0;
  WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
  FlushFileBuffers(file);
  CloseHandle(file);
  return Now() - start;
}

void Row(const std::string& what, double s, double p, const std::string& peer, double bound,
         bool right) {
  bench::SummaryRow(what, bench::Duration(s), bench::Duration(p) + " (" + peer + ")",
                    bench::Format("%.2fx", s / p), "<= " + bench::Duration(bound),
                    right ? bench::Verdict(s <= bound, bench::Duration(s))
                          : std::string("NOT met: the window showed the wrong texts"));
}

}  // namespace

int main(int argc, char** argv) {
  const int openings = argc > 1 ? std::max(2, std::atoi(argv[1])) : 50;
  win32::Application application;
  win32::FollowRegionalSeparator();
  benchwin::RegisterPeerClass(L"BenchGroupsPeer", DefWindowProcW);
  TBrinForm form;
  form.Show();
  PaintAll(form.hwnd());

  const double first = OpenGroups(form);
  bool right = first > 0 && form.groupsForm()->table().Cell(1, 5) == L"1000";
  HWND peer = nullptr;
  const double peer_first = right ? OpenPeer(*form.groupsForm(), &peer) : 1;
  std::vector<double> again, peer_again;
  for (int i = 0; i < openings && right; ++i) {
    DestroyWindow(peer);
    CloseGroups(form);
    SetActiveWindow(form.hwnd());
    const double s = OpenGroups(form);
    right = s > 0 && form.groupsForm()->table().Cell(1, 5) == L"1000";
    again.push_back(s);
    if (right) peer_again.push_back(OpenPeer(*form.groupsForm(), &peer));
  }
  if (peer) DestroyWindow(peer);
  CloseGroups(form);

  // The report, 50 times, into a folder of its own.
  const std::wstring folder = TempFolder();
  const std::wstring path = folder + L"\\report.csv", plain = folder + L"\\plain.csv";
  const std::string bytes = win32::ReportCsvOf(form);
  std::vector<double> report, peer_report;
  bool written = true;
  for (int i = -3; i < 50; ++i) {  // the first three unmeasured
    const double start = Now();
    written = win32::SaveReportTo(form, form.hwnd(), path) && written;
    const double s = Now() - start;
    const double p = PlainWrite(plain, bytes);
    if (i >= 0) {
      report.push_back(s);
      peer_report.push_back(p);
    }
  }
  DeleteFileW(path.c_str());
  DeleteFileW(plain.c_str());
  RemoveDirectoryW(folder.c_str());

  const double s_again = right ? bench::Median(again) : 0;
  const double p_again = right ? bench::Median(peer_again) : 1;
  std::printf("Все группы first opened: %s (peer %s); opened again: median %s of %d (peer %s)\n",
              bench::Duration(first).c_str(), bench::Duration(peer_first).c_str(),
              bench::Duration(s_again).c_str(), openings, bench::Duration(p_again).c_str());
  std::printf("Report written: median %s of 50 (the same bytes written straight: %s)\n",
              bench::Duration(bench::Median(report)).c_str(),
              bench::Duration(bench::Median(peer_report)).c_str());
  Row("Windows: Все группы first opened (Ctrl+G to painted), in process, wine64", first, peer_first,
      "bare window with a 7 x 7 list view", 30e-3, right);
  Row(bench::Format("Windows: Все группы opened again, in process, wine64 (%d)", openings), s_again,
      p_again, "bare window with a 7 x 7 list view", 30e-3, right);
  Row("Windows: the CSV report written (calculated, temporary file, moved), wine64 (50)",
      bench::Median(report), bench::Median(peer_report), "the same bytes written straight", 200e-3,
      written);
  return right && written ? 0 : 1;
}
