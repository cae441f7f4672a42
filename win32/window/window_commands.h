// The calculator window's commands and the "Все группы" window's fixed names: a
// script, a test or a benchmark sends a command to the calculator window as its
// keys do (WM_COMMAND, lParam 0) and finds the groups window by its class and
// its controls by their IDs.
//   SendMessageW(form, WM_COMMAND, win32::kAllGroupsCommand, 0);   // as Ctrl+G
//   FindWindowW(win32::kGroupsFormClass, nullptr)                  // the window it opens
#pragma once

namespace win32 {

inline constexpr int kAllGroupsCommand = 1101;   // Ctrl+G, "Все группы…"
inline constexpr int kSaveReportCommand = 1102;  // Ctrl+S, "Сохранить отчёт…"
inline constexpr int kCloseCommand = 1103;       // Escape in the groups window

inline constexpr wchar_t kGroupsFormClass[] = L"TGroupsForm";
inline constexpr int kGroupsTable = 1201;  // the table (a read-only StringGrid)
inline constexpr int kGroupsChart = 1202;  // the chart

}  // namespace win32
