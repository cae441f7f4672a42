// GroupsForm: the "Все группы" window of the calculators on the Windows API, as
// the Qt window's: all six load groups side by side as the calculator window
// would show each of them with the inputs it last read, and the chart of the
// flow and of kn under the table. A top-level window of its own class
// ("TGroupsForm", window_commands.h) owned by the calculator window, titled
// "Все группы — " and the calculator's caption; not a Form, so coming back to the
// calculator never counts as a new activation. The calculator window creates it
// on the first Ctrl+G and raises the open one on the next; closing destroys it.
//
// The table (ID kGroupsTable): a read-only StringGrid of 7 x 7 cells (a screen
// reader reads it as a table named "Все группы"): row 0 holds "Группа", the
// actual power's caption (LabeledEdit3's label) and the grid's five row
// captions; row g is group g with its caption ("50 % Группа № 1") and its six
// texts (all_groups.h). The selected group's row is drawn bold. Every column is
// as wide as the widest heading or figure of the defaults. The chart (ID
// kGroupsChart, groups_chart.h) takes the rest of the window.
// It follows every recalculation of the calculator window, a faulted one too,
// every group change and change of the regional settings (its model observer).
// Escape closes it, Ctrl+S saves the report as the calculator window does;
// laid out again at a new density (WM_DPICHANGED), its font the forms' font.
//   calculator.ShowAllGroups();
//   calculator.groupsForm()->table().Cell(1, 5) == L"1000"   // group 5's actual power
#pragma once

#include <windows.h>

#include "win32/platform/owned_window.h"
#include "win32/platform/string_grid.h"
#include "win32/window/all_groups.h"
#include "win32/window/groups_chart.h"

namespace win32 {

class CalculatorForm;

class GroupsForm {
 public:
  static constexpr wchar_t kAccessibleName[] = L"Все группы";
  static constexpr int kMargin = 8;  // at 96 dpi, round the table and the chart

  // Creates the window beside the calculator window, filled, and shows it.
  explicit GroupsForm(CalculatorForm& calculator);
  ~GroupsForm();
  GroupsForm(const GroupsForm&) = delete;
  GroupsForm& operator=(const GroupsForm&) = delete;

  // Null once the window was closed.
  HWND hwnd() const { return hwnd_; }
  UINT dpi() const { return dpi_; }
  StringGrid& table() { return table_; }
  const StringGrid& table() const { return table_; }
  const GroupsChart& chart() const { return chart_; }
  const AllGroups& groups() const { return groups_; }
  // The group drawn bold, 1 to 6.
  int selected_group() const { return selected_; }

  // Recomputes the six groups from the calculator window's model.
  void Refresh();
  // Raises the window and makes it the active one.
  void Raise();
  void Close();

 private:
  template <typename>
  friend LRESULT CALLBACK OwnedWindowProc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK TableProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  void SetDensity(UINT dpi);
  void LayOut();

  CalculatorForm& calculator_;
  HWND hwnd_ = nullptr;
  UINT dpi_ = 96;
  HFONT font_ = nullptr;
  HACCEL keys_ = nullptr;
  int observer_ = 0;
  int col_width96_ = 150, row_height96_ = 20;
  StringGrid table_;
  GroupsChart chart_;
  AllGroups groups_;
  int selected_ = 1;
};

}  // namespace win32
