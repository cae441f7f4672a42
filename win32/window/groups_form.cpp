/*
 * Fills a grid and a chart with the figures of all load groups, taken from the calculator window's
 * model. The constructor measures the columns, creates the children, sizes the window and only
 * then registers its accelerators and model observer, whose calls come back through Refresh.
 * Handle answers the window's own messages, while TableProc sees those of the grid before the grid
 * does. SetDensity exchanges the font and LayOut gives the chart the room under the grid.
 */
#include "win32/window/groups_form.h"

#include <commctrl.h>

#include <algorithm>
#include <stdexcept>

#include "win32/platform/application.h"
#include "win32/platform/fault.h"
#include "win32/platform/form.h"
#include "win32/platform/owned_window.h"
#include "win32/platform/subclass.h"
#include "win32/window/calculator_form.h"
#include "win32/window/calculator_layout.h"
#include "win32/window/window_commands.h"

namespace win32 {
namespace {

// One caption column and one heading row come before the figures: group g stands in row g, figure
// c in column c + 1.
constexpr int kCols = 1 + kGroupColumns, kRows = 1 + cooling::GroupCount;
constexpr int kTextInset = 2;      // as the grid's, px at 96 dpi
constexpr int kChartHeight = 280;  // at 96 dpi, at first
constexpr int kOffset = 40;        // from the calculator window's corner, at 96 dpi

// The widest of the headings (in the regular face) and of the texts (in the bold
// one, as the selected group's row shows them) with the fonts of the window's
// density, in px at 96 dpi, with the grid's insets. (Measured at the density
// itself: a bitmap face need not grow in proportion.)
int ColumnWidth96(HFONT regular, HFONT bold, UINT dpi, const std::vector<std::wstring>& headings,
                  const std::vector<std::wstring>& texts) {
  HDC dc = CreateCompatibleDC(nullptr);
  int widest = 0;
  auto measure = [&](const std::vector<std::wstring>& all) {
    for (const std::wstring& text : all) {
      SIZE size{0, 0};
      GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
      widest = std::max(widest, static_cast<int>(size.cx));
    }
  };
  const HGDIOBJ old = SelectObject(dc, regular);
  measure(headings);
  SelectObject(dc, bold);
  measure(texts);
  // Neither font may still be selected when the caller deletes the bold one.
  SelectObject(dc, old);
  DeleteDC(dc);
  // MulDiv rounds to the nearest, so one pixel makes up for a fraction cut off. At 144 dpi a text
  // of 200 px gives 133 + 1 = 134, and with insets and spare 134 + 4 + 6 = 144.
  const int widest96 = MulDiv(widest, 96, static_cast<int>(dpi)) + 1;
  return std::clamp(widest96 + 2 * kTextInset + 6, 40, 400);
}

}  // namespace

GroupsForm::GroupsForm(CalculatorForm& calculator) : calculator_(calculator) {
  RegisterOwnedWindowClass(kGroupsFormClass, &OwnedWindowProc<GroupsForm>);
  const std::wstring title = L"Все группы — " + WindowText(calculator.hwnd());
  // The returned handle is not kept: hwnd_ is expected to be set during creation, through the this
  // pointer passed last, and is tested next.
  CreateWindowExW(0, kGroupsFormClass, title.c_str(), WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN,
                  CW_USEDEFAULT, CW_USEDEFAULT, 100, 100, calculator.hwnd(), nullptr,
                  Application::Instance(), this);
  if (!hwnd_) throw std::runtime_error("The window could not be created");
  dpi_ = GetDpiForWindow(hwnd_);
  // ColumnWidth96 divides by the density, so it must not stay 0.
  if (dpi_ == 0) dpi_ = 96;
  font_ = CreateFormFont(dpi_);

  // Needs one entry for each of the kCols columns, since row 0 is filled by indexing this list.
  std::vector<std::wstring> headings = {L"", WindowText(calculator.LabeledEdit3.label())};
  for (const wchar_t* caption : kRowCaptions) headings.push_back(caption);
  groups_ = ComputeAllGroups(calculator.model());
  // The widths are set once here and not again in Refresh, so these samples give the columns a
  // least width whatever the present figures are.
  std::vector<std::wstring> texts = {L"0.00000000000000000"};
  texts.push_back(L"100 % Группа № 5");
  // Any group may become the selected one later, so the texts of all are measured in bold.
  for (const GroupFigures& group : groups_) {
    for (int column = 0; column < kGroupColumns; ++column) texts.push_back(CellText(group, column));
  }
  const HFONT bold = CreateBoldFont(font_);  // the face the grid gives the selected row
  col_width96_ = ColumnWidth96(font_, bold, dpi_, headings, texts);
  DeleteObject(bold);

  GridSettings settings;
  settings.cols = kCols;
  settings.rows = kRows;
  settings.default_col_width = col_width96_;
  settings.default_row_height = row_height96_;
  // The cells and their lines, the sunken edge and a pixel to spare.
  const Rect96 bounds{kMargin, kMargin, kCols * (col_width96_ + 1) + 5,
                      kRows * (row_height96_ + 1) + 5};
  // With columns of 150 px and rows of 20 px, 7 by 7 cells make bounds of 7 * 151 + 5 = 1062 by 7
  // * 21 + 5 = 152.
  table_.Create(hwnd_, kGroupsTable, bounds, settings);
  table_.SetAccessibleName(kAccessibleName);
  // The id 1 must match the one TableProc passes to RemoveSubclass.
  SetSubclass(table_.hwnd(), &GroupsForm::TableProc, 1, 0);
  for (int column = 0; column < kCols; ++column) table_.SetCell(column, 0, headings[column]);
  // Beside the grid's copy commands, as in the calculator window's grid.
  table_.AddMenuCommands(
      {{L"Сохранить отчёт…", L"Ctrl+S", [this] { calculator_.SaveReport(hwnd_); }}});
  chart_.Create(hwnd_, kGroupsChart);
  Refresh();

  // As large as the table and the chart under it, beside the calculator window
  // and within its monitor's work area.
  RECT outer{0, 0, Scale(bounds.width + 2 * kMargin, dpi_),
             Scale(bounds.height + kChartHeight + 3 * kMargin, dpi_)};
  // Adding the frame moves left and top below zero, so the size is taken as the differences.
  AdjustWindowRectExForDpi(&outer, WS_OVERLAPPEDWINDOW, FALSE, 0, dpi_);
  int width = outer.right - outer.left, height = outer.bottom - outer.top;
  RECT owner{};
  GetWindowRect(calculator.hwnd(), &owner);
  int left = owner.left + Scale(kOffset, dpi_), top = owner.top + Scale(kOffset, dpi_);
  MONITORINFO monitor{sizeof(monitor)};
  // Keeps the whole window on the monitor. With a work area from 0 to 1920 and a width of 1100, a
  // left of 1540 becomes 820. The inner max keeps the bounds of clamp in order. If the query
  // fails, the wanted place stands.
  if (GetMonitorInfoW(MonitorFromWindow(calculator.hwnd(), MONITOR_DEFAULTTONEAREST), &monitor)) {
    const RECT& room = monitor.rcWork;
    width = std::min<int>(width, room.right - room.left);
    height = std::min<int>(height, room.bottom - room.top);
    left = std::clamp<int>(left, room.left, std::max<int>(room.left, room.right - width));
    top = std::clamp<int>(top, room.top, std::max<int>(room.top, room.bottom - height));
  }
  SetWindowPos(hwnd_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
  // Called outright, because a SetWindowPos that leaves the size unchanged sends no WM_SIZE.
  LayOut();

  ACCEL keys[] = {
      {FVIRTKEY, VK_ESCAPE, static_cast<WORD>(kCloseCommand)},
      {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSaveReportCommand)},
  };
  keys_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
  SetWindowAccelerators(hwnd_, keys_);
  // Registered after the children exist, as Refresh writes to both.
  observer_ = calculator_.AddModelObserver([this] { Refresh(); });

  ShowWindow(hwnd_, SW_SHOW);
  Raise();
  UpdateWindow(hwnd_);
}

GroupsForm::~GroupsForm() {
  if (hwnd_) {
    // The window must not carry a pointer to an object being destroyed while DestroyWindow sends
    // its last messages.
    SetWindowLongPtrW(hwnd_, GWLP_USERDATA, 0);
    SetWindowAccelerators(hwnd_, nullptr);
    DestroyWindow(hwnd_);
    hwnd_ = nullptr;
  }
  if (observer_) calculator_.RemoveModelObserver(observer_);
  if (keys_) DestroyAcceleratorTable(keys_);
  // Last, because the grid and the chart draw with this font as long as their windows exist.
  if (font_) DeleteObject(font_);
}

void GroupsForm::Refresh() {
  if (!hwnd_) return;
  groups_ = ComputeAllGroups(calculator_.model());
  // Lives to the end of the function, so it spans every cell change below.
  const GridUpdate update(table_);  // the changed cells repainted together
  // The old row loses its bold face before selected_ is overwritten; if the group is the same, the
  // row ends bold again.
  table_.SetRowBold(selected_, false);
  selected_ = calculator_.SelectedGroup();
  table_.SetRowBold(selected_, true);
  for (int row = 1; row < kRows; ++row) {
    const GroupFigures& group = groups_[static_cast<std::size_t>(row - 1)];
    table_.SetCell(0, row, group.caption);
    for (int column = 0; column < kGroupColumns; ++column) {
      table_.SetCell(column + 1, row, CellText(group, column));
    }
  }
  chart_.SetGroups(groups_);
}

void GroupsForm::Raise() {
  if (!hwnd_) return;
  if (IsIconic(hwnd_)) ShowWindow(hwnd_, SW_RESTORE);
  // SWP_NOMOVE and SWP_NOSIZE make the four zeros meaningless; only the Z order changes.
  SetWindowPos(hwnd_, HWND_TOP, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(hwnd_);
  SetActiveWindow(hwnd_);
  SetFocus(table_.hwnd());
}

void GroupsForm::Close() {
  // Sent, not posted: the same path as closing by hand, finished when the call returns.
  if (hwnd_) SendMessageW(hwnd_, WM_CLOSE, 0, 0);
}

void GroupsForm::SetDensity(UINT dpi) {
  if (dpi == 0) dpi = 96;
  dpi_ = dpi;
  HFONT font = CreateFormFont(dpi);
  table_.Place(dpi_, font);  // with the new font before the old one goes
  chart_.SetFont(font);
  // After the swap the local variable holds the old font, which nothing uses any more.
  std::swap(font, font_);
  if (font) DeleteObject(font);
}

void GroupsForm::LayOut() {
  table_.Place(dpi_, font_);
  chart_.SetFont(font_);
  RECT client{};
  GetClientRect(hwnd_, &client);
  RECT table{};
  GetWindowRect(table_.hwnd(), &table);
  // Two points make up the rectangle: both corners go from screen to client coordinates.
  MapWindowPoints(nullptr, hwnd_, reinterpret_cast<POINT*>(&table), 2);
  const int margin = Scale(kMargin, dpi_);
  const int top = table.bottom + margin;
  // With a margin of 8, a client area of 600 by 400 and a table ending at 160, the chart starts at
  // 168 and gets 584 by 224. A window too small for it gives 0, not a negative size.
  MoveWindow(chart_.hwnd(), margin, top, std::max(0, static_cast<int>(client.right) - 2 * margin),
             std::max(0, static_cast<int>(client.bottom) - top - margin), TRUE);
}

LRESULT CALLBACK GroupsForm::TableProc(HWND grid, UINT message, WPARAM wparam, LPARAM lparam,
                                       UINT_PTR, DWORD_PTR) {
  switch (message) {
    // Read-only: no key, character or double click opens the cell editor.
    case WM_CHAR:
      // Control characters, such as the 3 that Ctrl+C sends, still reach the grid.
      if (wparam >= 0x20 && wparam != 0x7F) return 0;
      break;
    case WM_KEYDOWN:
      if (wparam == VK_F2 || wparam == VK_RETURN) return 0;
      break;
    case WM_LBUTTONDBLCLK:
      // The second click counts as a plain press, so it still acts on the cell under it.
      return SendMessageW(grid, WM_LBUTTONDOWN, wparam, lparam);
    case WM_NCDESTROY:
      RemoveSubclass(grid, &GroupsForm::TableProc, 1);
      break;
  }
  return DefSubclass(grid, message, wparam, lparam);
}

LRESULT GroupsForm::Handle(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      // Accelerators send a zero lparam; a notification from a child control carries its handle
      // there.
      if (lparam == 0 && LOWORD(wparam) == kCloseCommand) {
        Close();
        return 0;
      }
      if (lparam == 0 && LOWORD(wparam) == kSaveReportCommand) {
        calculator_.SaveReport(window);
        return 0;
      }
      break;
    case WM_ACTIVATE:
      // A nonzero high word means the window is minimized, when the focus should not go to the
      // grid.
      if (LOWORD(wparam) != WA_INACTIVE && !HIWORD(wparam)) SetFocus(table_.hwnd());
      return 0;
    case WM_SETFOCUS:
      SetFocus(table_.hwnd());
      return 0;
    case WM_SIZE:
      LayOut();
      return 0;
    case WM_DPICHANGED:
      // The new font comes before the move, whose WM_SIZE may already lay the window out with it.
      SetDensity(HIWORD(wparam));
      MoveToSuggestedRect(window, lparam);
      LayOut();
      InvalidateRect(window, nullptr, TRUE);
      return 0;
    case WM_CLOSE: {
      // Closing the active window hands the activation back to the calculator
      // window, whose focus returns where it was.
      const HWND owner = calculator_.hwnd();
      if (GetActiveWindow() == window && owner && IsWindowVisible(owner)) {
        SetActiveWindow(owner);
      }
      DestroyWindow(window);
      return 0;
    }
    case WM_DESTROY:
      SetWindowAccelerators(window, nullptr);
      if (observer_) calculator_.RemoveModelObserver(observer_);
      // Zeroed so that the destructor does not remove the same observer again.
      observer_ = 0;
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32
