// StringGrid: a table of text cells whose first rows and columns are fixed and
// drawn as headers (button face, raised), the others as value cells (window
// colour), with grid lines between all cells. Cells are addressed column first,
// as in Cell(column, row). A window class of its own ("CalcStringGrid") with a
// sunken client edge; the paint is double-buffered and clipped to the window.
//
// * Fixed cells are never current, selected or edited: the current cell and the
//   selection stay among the value cells (a click on a caption changes nothing;
//   Left, Up, Home and the like stop at the first value cell). It starts at the
//   first value cell (fixed_cols, fixed_rows).
// * Range selection: a drag with the mouse, Shift+click and Shift+arrow keys
//   select a rectangle of value cells from the current cell, which stays where
//   it is (the far corner moves); the arrows, Home/End, Ctrl+Home/Ctrl+End and
//   PgUp/PgDn move the current cell (the selection becomes it). The selected
//   cells are drawn in the highlight colours, the current cell as a value cell
//   with a focus rectangle while the grid has the focus.
// * Keys and the dialog navigation: WM_GETDLGCODE asks for the arrows and the
//   characters (and Enter, which opens the editor), not for Tab: in a window
//   whose message loop runs IsDialogMessage, Tab moves the focus to the next
//   control as from any other.
// * Cell editing: F2, Enter, a double click or a typed character opens an edit
//   over the current value cell (a typed character replaces its text); Enter or
//   leaving it keeps the text, Escape restores the old one. The edit has the
//   grid's font. SetCell on the cell being edited closes the edit without
//   keeping its text: the program's value wins (the focus returns to the grid).
// * Sizes at 96 dpi: every column default_col_width, every row
//   default_row_height, lines 1 px; Place scales the widths and heights with the
//   rectangle (150 at 144 dpi: 225). Column c starts at c * (ColWidth() + 1).
// * Settings out of range are brought in: 1..kMaxCols columns, 1..kMaxRows rows,
//   at least one value column and row (fixed counts below them), sizes 1..4096.
// * Bold rows: SetRowBold(row, true) draws every cell of the row, captions
//   included, in the bold face of the grid's font (made by the grid, again at
//   every WM_SETFONT); the others keep the font as set.
// * Copying: Ctrl+C (and Ctrl+Insert) and the context menu's "Копировать" put the
//   selected value cells on the clipboard (CF_UNICODETEXT) as rows of cells
//   separated by tabs, the rows by "\r\n" (Windows' line end for text; no line
//   end after the last row), each cell's text exactly as shown (the locale's
//   decimal separator included). "Копировать всё" copies every row below the
//   fixed rows, captions included, up to the last row holding any text ("" when
//   none does). Copying never changes a cell. A clipboard another program keeps
//   open is a fault (the error box says so).
// * The context menu (a right click, Shift+F10, the Apps key: WM_CONTEXTMENU):
//   "Копировать\tCtrl+C", "Копировать всё", then the window's own commands
//   (AddMenuCommands), each group after a separator. A right click on a value
//   cell outside the selection makes it the current cell first; on a selected
//   one or a caption the selection stays. From the keyboard the menu opens at
//   the current cell. A chosen command runs inside Guard, the window owning
//   the error box.
// * To a screen reader and any MSAA client (WM_GETOBJECT, OBJID_CLIENT): an
//   IAccessible of role ROLE_SYSTEM_TABLE named AccessibleName() with
//   rows * cols simple children; child id 1 + cols * row + column, role
//   ROLE_SYSTEM_CELL, name the cell's text exactly as shown ("" where empty).
//   (string_grid_accessible.h) The first WM_GETOBJECT initialises COM on the
//   grid's thread (single-threaded apartment) where the program has not; that
//   initialisation is kept for the thread's life.
// Example: a 2 x 7 grid, one fixed row and column: SetCell(1, 2, L"335.2"), then
// Cell(1, 2) == L"335.2" and the accessible name of child 1 + 2*2 + 1 == 6 is the same;
// with Cell(0, 2) == L"Расход" too, AllText() == L"\t\r\nРасход\t335.2".
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "win32/platform/control.h"

namespace win32 {

class GridAccessible;

struct GridSettings {
  int cols = 2, rows = 7;
  int fixed_cols = 1, fixed_rows = 1;
  int default_col_width = 150, default_row_height = 24;  // at 96 dpi
};

// A rectangle of cells, inclusive: columns left..right, rows top..bottom.
struct CellRange {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const CellRange&) const = default;
};

// A command the window adds to the grid's context menu: shown as its caption,
// then its shortcut after a tab (the grid shows it only; the window binds the
// key). An empty `run` shows the command greyed.
struct GridMenuCommand {
  std::wstring caption;
  std::wstring shortcut;
  std::function<void()> run;
};

class StringGrid : public Control {
 public:
  static constexpr wchar_t kClassName[] = L"CalcStringGrid";
  static constexpr wchar_t kDefaultAccessibleName[] = L"Результаты расчета";
  static constexpr int kMaxCols = 256, kMaxRows = 4096;

  StringGrid() = default;
  ~StringGrid() override;

  void Create(HWND parent, int id, const Rect96& bounds, const GridSettings& settings);

  const GridSettings& settings() const { return settings_; }
  bool IsFixed(int column, int row) const {
    return column < settings_.fixed_cols || row < settings_.fixed_rows;
  }
  // Out-of-range cells read as "" and ignore writes.
  const std::wstring& Cell(int column, int row) const;
  void SetCell(int column, int row, std::wstring_view text);
  // The cells set from BeginUpdate to its EndUpdate (they nest) are repainted
  // together, as one area: each area to repaint is a trip to the window server
  // under wine. A grid not shown repaints nothing until it is.
  void BeginUpdate() { ++updating_; }
  void EndUpdate();

  // Whether the row is drawn in the bold face (false outside the grid; a new
  // Create clears every row).
  bool IsRowBold(int row) const;
  void SetRowBold(int row, bool bold);

  int CurrentCol() const { return col_; }
  int CurrentRow() const { return row_; }
  // Moves the current cell (a fixed or outside cell moves it to the nearest value cell).
  void SetCurrentCell(int column, int row);
  CellRange Selection() const;
  bool IsEditing() const { return editor_ != nullptr; }
  // The in-place editor while a cell is being edited, else null.
  HWND editor() const { return editor_; }

  // Column width and row height at the current density, in pixels.
  int ColWidth() const;
  int RowHeight() const;
  // A cell's rectangle in client coordinates (without its lines); empty outside the grid.
  RECT CellRect(int column, int row) const;

  // The selected range as tab-separated rows; every row below the fixed rows up
  // to the last one holding text (captions included, "" when none holds any).
  std::wstring SelectedText() const;
  std::wstring AllText() const;
  // Put those on the clipboard (a fault when it cannot be opened).
  void CopySelection() const;
  void CopyAll() const;

  // Appends the window's own commands to the context menu, after a separator
  // (every call a group of its own; an empty list adds nothing).
  void AddMenuCommands(std::vector<GridMenuCommand> commands);
  // Opens the context menu at a screen point and runs the command chosen (a
  // point of (-1, -1): at the current cell, as from the keyboard).
  void ShowContextMenu(POINT screen);

  // The name an MSAA client reads for the grid (kDefaultAccessibleName until set).
  const std::wstring& AccessibleName() const { return accessible_name_; }
  void SetAccessibleName(std::wstring name);

  void Place(UINT dpi, HFONT font) override;

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  static LRESULT CALLBACK EditorProc(HWND, UINT, WPARAM, LPARAM, UINT_PTR, DWORD_PTR);
  LRESULT On(UINT, WPARAM, LPARAM);
  LRESULT OnEditor(HWND, UINT, WPARAM, LPARAM);

  int Index(int column, int row) const { return row * settings_.cols + column; }
  int LinePx() const { return 1; }
  // The value cell nearest to (column, row).
  POINT Clamp(int column, int row) const;
  // The cell at a client point (false between cells and outside them); with
  // `nearest`, the value cell nearest to the point instead.
  bool CellAt(POINT client, bool nearest, int* column, int* row) const;
  // Moves the current cell; with `extend` the far corner moves instead.
  void MoveTo(int column, int row, bool extend);
  void OnKey(WPARAM key);
  std::wstring RangeText(int left, int top, int right, int bottom) const;
  void OnRightButton(POINT client);
  void Paint(HDC dc, const RECT& area);
  HDC BackBuffer(HDC dc, int width, int height);  // null if none could be made
  void DropBackBuffer();
  void PaintCell(HDC dc, int column, int row, bool focused);
  // The bold face of the font, made at the first paint that needs it.
  HFONT BoldFont();
  void InvalidateCell(int column, int row);
  void NotifyFocus();

  void OpenEditor(const std::wstring* replacement);
  // Closes the editor; with `keep` its text goes into the cell.
  void CloseEditor(bool keep);
  RECT EditorRect() const;

  LRESULT OnGetObject(WPARAM, LPARAM);
  void DropAccessible();

  GridSettings settings_;
  std::vector<std::wstring> cells_;      // row-major: cells_[row * cols + column]
  int col_ = 1, row_ = 1;                // the current cell
  int corner_col_ = 1, corner_row_ = 1;  // the selection's far corner
  bool dragging_ = false;
  int updating_ = 0;
  RECT pending_{0, 0, 0, 0};  // to repaint at the last EndUpdate
  HWND editor_ = nullptr;
  int edit_col_ = 0, edit_row_ = 0;
  HFONT font_ = nullptr;
  HFONT bold_font_ = nullptr;
  HDC buffer_dc_ = nullptr;  // the back buffer, with buffer_ selected into it
  HBITMAP buffer_ = nullptr;
  HGDIOBJ buffer_old_ = nullptr;
  SIZE buffer_size_{0, 0};       // the grid's own, deleted with it or at WM_SETFONT
  std::vector<bool> bold_rows_;  // one a row
  UINT dpi_ = 96;
  std::wstring accessible_name_ = kDefaultAccessibleName;
  std::vector<std::vector<GridMenuCommand>> menu_groups_;  // the window's, after the copies
  GridAccessible* accessible_ = nullptr;  // made on the first WM_GETOBJECT, one reference held
};

// A grid's update (BeginUpdate) from its making to its end, a fault included.
class GridUpdate {
 public:
  explicit GridUpdate(StringGrid& grid) : grid_(grid) { grid_.BeginUpdate(); }
  ~GridUpdate() { grid_.EndUpdate(); }
  GridUpdate(const GridUpdate&) = delete;
  GridUpdate& operator=(const GridUpdate&) = delete;

 private:
  StringGrid& grid_;
};

}  // namespace win32
