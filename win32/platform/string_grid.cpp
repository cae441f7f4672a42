/*
 * Draws and runs a grid of text cells in a window of its own, with all the text held in one
 * row-major vector. Proc binds the window to its object at WM_NCCREATE and passes later messages
 * to On, which turns mouse and keyboard input into MoveTo, OpenEditor or a copy. Those change the
 * current cell, the far corner or the cell text and then invalidate; drawing happens in Paint.
 * CellRect is the one source of geometry for painting, repainting and placing the editor, and
 * CellAt is its inverse. Create must run before cells can hold text, and on destruction the window
 * goes before the object's fields.
 */
#include "win32/platform/string_grid.h"

#include <commctrl.h>
#include <oleacc.h>
#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "win32/platform/fault.h"
#include "win32/platform/string_grid_accessible.h"
#include "win32/platform/subclass.h"
#include "win32/platform/text_edit.h"

namespace win32 {
namespace {

// Painting and EditorRect both use this inset, so text does not shift sideways when the editor
// opens over it. It is scaled with the density: 2 at 96 dpi, 3 at 144.
constexpr int kTextInset = 2;  // px at 96 dpi, left of the text (and right of it)

// Cell returns a reference even for a cell that does not exist, so the empty text must live as
// long as the program.
const std::wstring& Empty() {
  static const std::wstring empty;
  return empty;
}

// `colour` is a COLOR_ index, not an RGB value. The brush belongs to the system and must not be
// deleted here.
void Fill(HDC dc, const RECT& r, int colour) { FillRect(dc, &r, GetSysColorBrush(colour)); }

// Puts text on the clipboard as CF_UNICODETEXT (Windows makes the other text
// formats from it). Another program may hold the clipboard open for a moment:
// a few tries, then a fault.
void PutOnClipboard(HWND owner, const std::wstring& text) {
  // Ten attempts with 10 ms after each failure: the calling thread waits about a tenth of a second
  // at most before the fault.
  bool open = false;
  for (int attempt = 0; attempt < 10 && !(open = OpenClipboard(owner)); ++attempt) Sleep(10);
  if (!open) throw std::runtime_error("The clipboard is in use by another program");
  // The terminating zero is counted and copied too, because CF_UNICODETEXT is read up to it. An
  // empty text still takes one wchar_t.
  const size_t bytes = (text.size() + 1) * sizeof(wchar_t);
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, bytes);
  void* data = memory ? GlobalLock(memory) : nullptr;
  if (!data) {
    if (memory) GlobalFree(memory);
    CloseClipboard();
    throw std::runtime_error("No memory for the copied text");
  }
  std::memcpy(data, text.c_str(), bytes);
  GlobalUnlock(memory);
  // The old contents are discarded only now, with the new block filled, so running out of memory
  // above leaves the clipboard as it was.
  EmptyClipboard();
  const bool set = SetClipboardData(CF_UNICODETEXT, memory) != nullptr;
  if (!set) GlobalFree(memory);  // kept by the clipboard only when set
  CloseClipboard();
  if (!set) throw std::runtime_error("The text cannot be put on the clipboard");
}

// The context menu's own commands; the window's follow from kFirstWindowCommand.
constexpr UINT kCopyCommand = 1, kCopyAllCommand = 2, kFirstWindowCommand = 100;

// COM on this thread, for LresultFromObject: a single-threaded apartment made
// here where the thread has none (kept: the clients' proxies need it), nothing
// changed where the program made one.
void EnsureCom() {
  // S_FALSE means the thread already had such an apartment and the call only added to its count,
  // which is undone at once. S_OK is left standing. If the thread uses the other threading model,
  // the call fails without counting and nothing needs undoing.
  if (CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED) == S_FALSE) CoUninitialize();
}

}  // namespace

// DestroyWindow sends messages that come back through Proc to this object, so it runs while the
// fields still exist. The bold font is the grid's own and is deleted; `font_` is borrowed from
// whoever sent WM_SETFONT and is left alone.
StringGrid::~StringGrid() {
  DropAccessible();
  if (hwnd() && IsWindow(hwnd())) DestroyWindow(hwnd());
  DropBackBuffer();
  if (bold_font_) DeleteObject(bold_font_);
}

void StringGrid::Create(HWND parent, int id, const Rect96& bounds, const GridSettings& settings) {
  // Registered once per process, at the first Create. The result is remembered, and a class that
  // already exists counts as success.
  static const bool registered = [] {
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof(wc);
    wc.style = CS_DBLCLKS;
    wc.lpfnWndProc = Proc;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    wc.lpszClassName = kClassName;
    return RegisterClassExW(&wc) != 0 || GetLastError() == ERROR_CLASS_ALREADY_EXISTS;
  }();
  if (!registered) throw std::runtime_error("The grid's window class cannot be registered");
  // A repeated Create destroys the previous window first, so its last messages still find the old
  // settings and cells.
  if (hwnd() && IsWindow(hwnd())) DestroyWindow(hwnd());

  GridSettings s = settings;
  // The counts are clamped before the fixed counts, whose upper limits depend on them. With cols =
  // 0 and fixed_cols = 5, cols becomes 1 and fixed_cols becomes 0, so at least one value cell
  // remains for the current cell to stand on.
  s.cols = std::clamp(s.cols, 1, kMaxCols);
  s.rows = std::clamp(s.rows, 1, kMaxRows);
  s.fixed_cols = std::clamp(s.fixed_cols, 0, s.cols - 1);
  s.fixed_rows = std::clamp(s.fixed_rows, 0, s.rows - 1);
  s.default_col_width = std::clamp(s.default_col_width, 1, 4096);
  s.default_row_height = std::clamp(s.default_row_height, 1, 4096);
  settings_ = s;
  cells_.assign(static_cast<size_t>(s.cols) * s.rows, std::wstring());
  bold_rows_.assign(static_cast<size_t>(s.rows), false);
  col_ = corner_col_ = s.fixed_cols;
  row_ = corner_row_ = s.fixed_rows;
  dragging_ = false;
  editor_ = nullptr;

  // The id and bounds go in before the window exists: WM_NCCREATE arrives inside CreateWindowExW,
  // and Proc reads them back there to attach the real handle.
  Attach(nullptr, id, bounds);
  // `this` travels as the creation parameter, which is how Proc finds the object. The bounds are
  // passed as given, in 96 dpi units; scaling comes with Place.
  const HWND window = CreateWindowExW(
      WS_EX_CLIENTEDGE, kClassName, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
      bounds.left, bounds.top, bounds.width, bounds.height, parent,
      reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), GetModuleHandleW(nullptr), this);
  if (!window) throw std::runtime_error("The grid's window cannot be created");
}

// The reference points into the grid's storage, so it must not be kept across a SetCell on that
// cell or a new Create. The second check matters before Create, when the settings already say 2 by
// 7 but no cells are stored.
const std::wstring& StringGrid::Cell(int column, int row) const {
  if (column < 0 || row < 0 || column >= settings_.cols || row >= settings_.rows) return Empty();
  const size_t i = static_cast<size_t>(Index(column, row));
  return i < cells_.size() ? cells_[i] : Empty();
}

bool StringGrid::IsRowBold(int row) const {
  return row >= 0 && static_cast<size_t>(row) < bold_rows_.size() && bold_rows_[row];
}

// The test against `bold_rows_` also makes this a no-op before Create. Setting the value a row
// already has repaints nothing.
void StringGrid::SetRowBold(int row, bool bold) {
  if (row < 0 || static_cast<size_t>(row) >= bold_rows_.size() || bold_rows_[row] == bold) return;
  bold_rows_[row] = bold;
  for (int column = 0; column < settings_.cols; ++column) InvalidateCell(column, row);
}

// Made on demand and kept until the next WM_SETFONT. Without a font of its own, the grid derives
// the bold face from the stock GUI font.
HFONT StringGrid::BoldFont() {
  if (!bold_font_) {
    const HGDIOBJ font = font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT);
    bold_font_ = CreateBoldFont(static_cast<HFONT>(font));
  }
  return bold_font_;
}

void StringGrid::SetCell(int column, int row, std::wstring_view text) {
  if (column < 0 || row < 0 || column >= settings_.cols || row >= settings_.rows) return;
  const size_t i = static_cast<size_t>(Index(column, row));
  if (i >= cells_.size()) return;
  // The program's value wins over what is being typed into the same cell.
  if (editor_ && column == edit_col_ && row == edit_row_) CloseEditor(false);
  if (cells_[i] == text) return;
  // The new string is built in full before the old one is replaced, so `text` may be a view of
  // this very cell.
  cells_[i] = std::wstring(text);
  InvalidateCell(column, row);
  if (hwnd()) {
    NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, 1 + Index(column, row));
  }
}

void StringGrid::SetCurrentCell(int column, int row) { MoveTo(column, row, false); }

// The current cell and the far corner can lie in either order, so they are sorted here. Current
// (3, 5) with corner (1, 2) gives columns 1..3, rows 2..5.
CellRange StringGrid::Selection() const {
  return {std::min(col_, corner_col_), std::min(row_, corner_row_), std::max(col_, corner_col_),
          std::max(row_, corner_row_)};
}

int StringGrid::ColWidth() const { return std::max(1, Scale(settings_.default_col_width, dpi_)); }
int StringGrid::RowHeight() const { return std::max(1, Scale(settings_.default_row_height, dpi_)); }

// Right and bottom are exclusive, and the line pixels follow them. At 96 dpi with the default
// sizes, cell (1, 2) is left 1 * 151 = 151, top 2 * 25 = 50, right 301, bottom 74.
RECT StringGrid::CellRect(int column, int row) const {
  if (column < 0 || row < 0 || column >= settings_.cols || row >= settings_.rows) return {};
  const int w = ColWidth(), h = RowHeight();
  const int left = column * (w + LinePx()), top = row * (h + LinePx());
  return {left, top, left + w, top + h};
}

void StringGrid::SetAccessibleName(std::wstring name) {
  accessible_name_ = std::move(name);
  if (hwnd()) NotifyWinEvent(EVENT_OBJECT_NAMECHANGE, hwnd(), OBJID_CLIENT, CHILDID_SELF);
}

std::wstring StringGrid::RangeText(int left, int top, int right, int bottom) const {
  std::wstring text;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) text += L"\r\n";
    for (int column = left; column <= right; ++column) {
      if (column > left) text += L'\t';
      text += Cell(column, row);
    }
  }
  return text;
}

std::wstring StringGrid::SelectedText() const {
  const CellRange s = Selection();
  return RangeText(s.left, s.top, s.right, s.bottom);
}

// Finds the last row with any text, captions included, and leaves out the empty rows after it.
// Empty rows before it are kept, so the copied lines stay in step with the grid's rows.
std::wstring StringGrid::AllText() const {
  int last = -1;
  for (int row = settings_.fixed_rows; row < settings_.rows; ++row) {
    for (int column = 0; column < settings_.cols; ++column) {
      if (!Cell(column, row).empty()) last = row;
    }
  }
  return last < 0 ? std::wstring() : RangeText(0, settings_.fixed_rows, settings_.cols - 1, last);
}

void StringGrid::CopySelection() const { PutOnClipboard(hwnd(), SelectedText()); }

void StringGrid::CopyAll() const { PutOnClipboard(hwnd(), AllText()); }

void StringGrid::AddMenuCommands(std::vector<GridMenuCommand> commands) {
  if (!commands.empty()) menu_groups_.push_back(std::move(commands));
}

void StringGrid::ShowContextMenu(POINT screen) {
  const HWND window = hwnd();
  if (!window) return;
  // Text being typed is stored first, so a copy chosen from the menu includes it.
  if (editor_) CloseEditor(true);
  if (screen.x == -1 && screen.y == -1) {
    // From the keyboard: below the current cell's text, kept inside the grid.
    RECT client{};
    GetClientRect(window, &client);
    const RECT cell = CellRect(col_, row_);
    POINT p{cell.left + Scale(kTextInset, dpi_), cell.bottom};
    p.x = std::clamp<LONG>(p.x, 0, std::max<LONG>(0, client.right - 1));
    p.y = std::clamp<LONG>(p.y, 0, std::max<LONG>(0, client.bottom - 1));
    ClientToScreen(window, &p);
    screen = p;
  }
  const HMENU menu = CreatePopupMenu();
  if (!menu) throw std::runtime_error("The grid's menu cannot be made");
  AppendMenuW(menu, MF_STRING, kCopyCommand, L"Копировать\tCtrl+C");
  AppendMenuW(menu, MF_STRING, kCopyAllCommand, L"Копировать всё");
  // Ids run on across the groups and separators take none, so an id maps straight to an index in
  // `runs`: id 102 is runs[2]. Greyed commands are pushed too, which keeps that mapping true.
  UINT id = kFirstWindowCommand;
  std::vector<std::function<void()>> runs;  // by id - kFirstWindowCommand
  for (const std::vector<GridMenuCommand>& group : menu_groups_) {
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    for (const GridMenuCommand& command : group) {
      std::wstring text = command.caption;
      if (!command.shortcut.empty()) text += L'\t' + command.shortcut;
      AppendMenuW(menu, MF_STRING | (command.run ? 0 : MF_GRAYED), id++, text.c_str());
      runs.push_back(command.run);
    }
  }
  // TPM_RETURNCMD gives the chosen id back here instead of posting WM_COMMAND. A menu closed
  // without a choice gives 0, which matches no branch below.
  const UINT chosen = static_cast<UINT>(
      TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_LEFTALIGN | TPM_TOPALIGN, screen.x,
                     screen.y, 0, window, nullptr));
  DestroyMenu(menu);
  // The command may close the window (and the grid with it): nothing of the grid
  // is used after it runs.
  const HWND owner = GetAncestor(window, GA_ROOT);
  if (chosen == kCopyCommand) {
    Guard(owner, [this] { CopySelection(); });
  } else if (chosen == kCopyAllCommand) {
    Guard(owner, [this] { CopyAll(); });
  } else if (chosen >= kFirstWindowCommand && chosen - kFirstWindowCommand < runs.size()) {
    // `runs` holds copies and this takes one into a local, so the function being run survives even
    // if the command destroys the grid and its `menu_groups_`.
    const std::function<void()> run = std::move(runs[chosen - kFirstWindowCommand]);
    if (run) Guard(owner, run);
  }
}

void StringGrid::OnRightButton(POINT client) {
  // Taking the focus makes an open editor close and keep its text. The selection is settled on the
  // press, before the release leads to WM_CONTEXTMENU.
  SetFocus(hwnd());
  int column, row;
  if (!CellAt(client, false, &column, &row) || IsFixed(column, row)) return;
  const CellRange s = Selection();
  const bool selected = column >= s.left && column <= s.right && row >= s.top && row <= s.bottom;
  if (!selected) MoveTo(column, row, false);
}

void StringGrid::Place(UINT dpi, HFONT font) {
  // Up to 20 times 96 dpi: the grid's pixel figures stay far inside an int.
  dpi_ = dpi ? std::min(dpi, 1920u) : 96;
  Control::Place(dpi_, font);  // WM_SETFONT gives the editor the font too
  // The editor is moved after the density and the font are set, because EditorRect measures with
  // both.
  if (editor_) {
    const RECT r = EditorRect();
    SetWindowPos(editor_, nullptr, r.left, r.top, r.right - r.left, r.bottom - r.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
  }
  if (hwnd()) InvalidateRect(hwnd(), nullptr, FALSE);
}

// The returned POINT holds a column and a row, not pixels. The limits are in order because the
// fixed counts stay below the totals.
POINT StringGrid::Clamp(int column, int row) const {
  return {std::clamp(column, settings_.fixed_cols, settings_.cols - 1),
          std::clamp(row, settings_.fixed_rows, settings_.rows - 1)};
}

bool StringGrid::CellAt(POINT p, bool nearest, int* column, int* row) const {
  const int pitch_x = ColWidth() + LinePx(), pitch_y = RowHeight() + LinePx();
  if (nearest) {
    // Left of or above the grid counts as -1: the nearest value cell then.
    const POINT c = Clamp(p.x < 0 ? -1 : p.x / pitch_x, p.y < 0 ? -1 : p.y / pitch_y);
    *column = c.x;
    *row = c.y;
    return true;
  }
  // Division rounds toward zero, so x = -5 would otherwise land in column 0. On false the outputs
  // are left untouched, so callers must test the result before reading them.
  if (p.x < 0 || p.y < 0) return false;
  const int c = p.x / pitch_x, r = p.y / pitch_y;  // a line counts with the cell before it
  if (c >= settings_.cols || r >= settings_.rows) return false;
  *column = c;
  *row = r;
  return true;
}

// Clicks, keys and SetCurrentCell all come through here, so clamping at this one point keeps the
// current cell and the far corner off the captions. A drag within the same cell changes nothing
// and so neither repaints nor raises an event.
void StringGrid::MoveTo(int column, int row, bool extend) {
  const POINT p = Clamp(column, row);
  if (editor_) CloseEditor(true);
  const int old_col = col_, old_row = row_;
  const CellRange old_selection = Selection();
  if (extend) {
    corner_col_ = p.x;
    corner_row_ = p.y;
  } else {
    col_ = corner_col_ = p.x;
    row_ = corner_row_ = p.y;
  }
  if (!hwnd()) return;
  if (Selection() != old_selection || col_ != old_col || row_ != old_row) {
    InvalidateRect(hwnd(), nullptr, FALSE);
    NotifyWinEvent(EVENT_OBJECT_SELECTIONWITHIN, hwnd(), OBJID_CLIENT, CHILDID_SELF);
  }
  if (col_ != old_col || row_ != old_row) NotifyFocus();
}

// Silent unless the grid's own window has the focus; while the editor has it, the current cell is
// not announced.
void StringGrid::NotifyFocus() {
  if (hwnd() && GetFocus() == hwnd()) {
    NotifyWinEvent(EVENT_OBJECT_FOCUS, hwnd(), OBJID_CLIENT, 1 + Index(col_, row_));
  }
}

void StringGrid::OnKey(WPARAM key) {
  const bool shift = GetKeyState(VK_SHIFT) < 0, control = GetKeyState(VK_CONTROL) < 0;
  // Shift moves the far corner of the selection, from where it is.
  const int from_col = shift ? corner_col_ : col_, from_row = shift ? corner_row_ : row_;
  RECT client{};
  if (hwnd()) GetClientRect(hwnd(), &client);
  // A page is the number of whole rows that fit below the fixed ones. A client height of 250 with
  // one fixed row and a pitch of 25 gives (250 - 25) / 25 = 9. A very low window still moves by
  // one row.
  const int pitch = RowHeight() + LinePx();
  const int page =
      std::max(1, static_cast<int>(client.bottom - settings_.fixed_rows * pitch) / pitch);
  // The target may overshoot in any direction; MoveTo brings it back. Home asks for column 0 and
  // ends on the first value column.
  int c = from_col, r = from_row;
  switch (key) {
    case VK_LEFT:
      --c;
      break;
    case VK_RIGHT:
      ++c;
      break;
    case VK_UP:
      --r;
      break;
    case VK_DOWN:
      ++r;
      break;
    case VK_PRIOR:
      r -= page;
      break;
    case VK_NEXT:
      r += page;
      break;
    case VK_HOME:
      c = 0;
      if (control) r = 0;
      break;
    case VK_END:
      c = settings_.cols - 1;
      if (control) r = settings_.rows - 1;
      break;
    case VK_F2:
    case VK_RETURN:
      if (!shift && !control) OpenEditor(nullptr);
      return;
    case 'C':
    case VK_INSERT:
      if (control && !shift) CopySelection();
      return;
    case VK_APPS:
      ShowContextMenu({-1, -1});
      return;
    default:
      return;
  }
  MoveTo(c, r, shift);
}

void StringGrid::InvalidateCell(int column, int row) {
  if (!hwnd() || !IsWindowVisible(hwnd())) return;  // shown, it is painted whole
  const RECT r = CellRect(column, row);
  if (updating_ > 0) {
    // The pending area is the bounding rectangle of the changed cells. At the default sizes, cells
    // (1, 1) and (1, 3) give top 25 to bottom 99, so cell (1, 2) is repainted with them.
    UnionRect(&pending_, &pending_, &r);
    return;
  }
  InvalidateRect(hwnd(), &r, FALSE);
}

void StringGrid::EndUpdate() {
  // A call without a matching BeginUpdate is ignored, so the count cannot go below zero. Only the
  // outermost end goes on to repaint.
  if (updating_ == 0 || --updating_ > 0) return;
  const RECT r = pending_;
  pending_ = {0, 0, 0, 0};
  if (hwnd() && !IsRectEmpty(&r)) InvalidateRect(hwnd(), &r, FALSE);
}

HDC StringGrid::BackBuffer(HDC dc, int width, int height) {
  // Kept from paint to paint, grown to the largest area asked for: making a DC
  // and a bitmap for each paint asks the window server about the displays
  // under wine, which costs more than drawing the cells.
  if (buffer_dc_ && width <= buffer_size_.cx && height <= buffer_size_.cy) return buffer_dc_;
  DropBackBuffer();
  // Each side grows separately and never shrinks: after 800 x 100, a request for 200 x 600 makes
  // 800 x 600. This works because DropBackBuffer leaves `buffer_size_` alone.
  const int w = std::max<int>(width, buffer_size_.cx), h = std::max<int>(height, buffer_size_.cy);
  buffer_dc_ = CreateCompatibleDC(dc);
  // Compatible with the window's DC, not the new memory DC: that one starts with a monochrome
  // bitmap, and the buffer would be monochrome too.
  buffer_ = buffer_dc_ ? CreateCompatibleBitmap(dc, w, h) : nullptr;
  if (!buffer_) {
    DropBackBuffer();
    return nullptr;
  }
  buffer_old_ = SelectObject(buffer_dc_, buffer_);
  buffer_size_ = {w, h};
  return buffer_dc_;
}

// The original bitmap is selected back first, because a bitmap should not be deleted while a DC
// holds it. Works on a partly made buffer as well, and a second call does nothing.
void StringGrid::DropBackBuffer() {
  if (buffer_dc_ && buffer_old_) SelectObject(buffer_dc_, buffer_old_);
  if (buffer_) DeleteObject(buffer_);
  if (buffer_dc_) DeleteDC(buffer_dc_);
  buffer_dc_ = nullptr;
  buffer_ = nullptr;
  buffer_old_ = nullptr;
}

void StringGrid::Paint(HDC dc, const RECT& area) {
  Fill(dc, area, COLOR_WINDOW);
  const int pitch_x = ColWidth() + LinePx(), pitch_y = RowHeight() + LinePx();
  // An area wholly left of or above the cells holds none, but the rounding division below would
  // still give column or row 0.
  if (area.right <= 0 || area.bottom <= 0) return;
  const int first_col = std::max(0, static_cast<int>(area.left) / pitch_x);
  const int first_row = std::max(0, static_cast<int>(area.top) / pitch_y);
  // The area's right edge is exclusive, hence the -1. With a pitch of 151 and right = 302, the
  // last column is 301 / 151 = 1; without it, column 2 would be drawn for nothing.
  const int last_col = std::min(settings_.cols - 1, static_cast<int>(area.right - 1) / pitch_x);
  const int last_row = std::min(settings_.rows - 1, static_cast<int>(area.bottom - 1) / pitch_y);
  const HGDIOBJ regular = font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT);
  const HGDIOBJ old_font = SelectObject(dc, regular);
  SetBkMode(dc, TRANSPARENT);
  const bool focused = hwnd() && GetFocus() == hwnd();
  for (int row = first_row; row <= last_row; ++row) {
    SelectObject(dc, IsRowBold(row) ? BoldFont() : regular);
    for (int column = first_col; column <= last_col; ++column) {
      PaintCell(dc, column, row, focused);
    }
  }
  // The buffer's DC outlives this paint, and WM_SETFONT may delete the bold font before the next
  // one, so no font of the grid may stay selected.
  SelectObject(dc, old_font);
}

void StringGrid::PaintCell(HDC dc, int column, int row, bool focused) {
  RECT r = CellRect(column, row);
  const bool fixed = IsFixed(column, row);
  // The lines right of and below the cell: dark between captions, light between values.
  const int line = fixed ? COLOR_3DDKSHADOW : COLOR_BTNFACE;
  Fill(dc, {r.right, r.top, r.right + LinePx(), r.bottom + LinePx()}, line);
  Fill(dc, {r.left, r.bottom, r.right + LinePx(), r.bottom + LinePx()}, line);

  const bool current = column == col_ && row == row_;
  const CellRange s = Selection();
  // The current cell is left out although it lies within the range, so it stands out from the
  // highlighted cells around it.
  const bool selected = !fixed && !current && column >= s.left && column <= s.right &&
                        row >= s.top && row <= s.bottom;
  int text_colour = COLOR_WINDOWTEXT;
  if (fixed) {
    Fill(dc, r, COLOR_BTNFACE);
    RECT edge = r;
    DrawEdge(dc, &edge, BDR_RAISEDINNER, BF_RECT);
    text_colour = COLOR_BTNTEXT;
  } else if (selected) {
    Fill(dc, r, COLOR_HIGHLIGHT);
    text_colour = COLOR_HIGHLIGHTTEXT;
  } else {
    Fill(dc, r, COLOR_WINDOW);
  }
  const std::wstring& text = Cell(column, row);
  if (!text.empty()) {
    SetTextColor(dc, GetSysColor(text_colour));
    const int inset = Scale(kTextInset, dpi_);
    RECT t{r.left + inset, r.top, r.right - inset, r.bottom};
    // Clipped to the cell: DrawText keeps to the rectangle without DT_NOCLIP.
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &t,
              DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
  }
  if (current && focused) {
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    SetBkColor(dc, GetSysColor(COLOR_WINDOW));
    // The rectangle is drawn by XOR, so a second one over the first would erase it. The cell was
    // filled afresh above, which rules that out.
    DrawFocusRect(dc, &r);
  }
}

RECT StringGrid::EditorRect() const {
  RECT cell = CellRect(edit_col_, edit_row_);
  const int inset = Scale(kTextInset, dpi_);
  int text_height = RowHeight();
  if (const HDC dc = GetDC(hwnd())) {
    const HGDIOBJ old =
        SelectObject(dc, font_ ? static_cast<HGDIOBJ>(font_) : GetStockObject(DEFAULT_GUI_FONT));
    TEXTMETRICW tm{};
    if (GetTextMetricsW(dc, &tm)) text_height = tm.tmHeight;
    SelectObject(dc, old);
    ReleaseDC(hwnd(), dc);
  }
  // With a cell 24 high and a font 13 high, the editor starts (24 - 13) / 2 = 5 px down and is 13
  // high. A font taller than the cell is cut to it, and without a DC the editor takes the full
  // height.
  text_height = std::clamp(text_height, 1, static_cast<int>(cell.bottom - cell.top));
  // Where the painted text stands: the same inset, centred the same way.
  const int top = cell.top + (cell.bottom - cell.top - text_height) / 2;
  return {cell.left + inset, top, std::max(cell.left + inset, cell.right - inset),
          top + text_height};
}

void StringGrid::OpenEditor(const std::wstring* replacement) {
  // Does nothing when an editor is already open, so callers need not check. They must not assume
  // one exists afterwards either: creating it can fail quietly.
  if (editor_ || !hwnd() || IsFixed(col_, row_)) return;
  // The edited cell is remembered apart from the current one; CloseEditor writes back to this
  // position.
  edit_col_ = col_;
  edit_row_ = row_;
  const RECT r = EditorRect();
  RegisterTextEditClass();
  const HWND edit =
      CreateWindowExW(0, kTextEditClass, Cell(col_, row_).c_str(),
                      WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL, r.left, r.top, r.right - r.left,
                      r.bottom - r.top, hwnd(), nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!edit) return;
  SendMessageW(edit, WM_SETFONT,
               reinterpret_cast<WPARAM>(font_ ? font_ : GetStockObject(DEFAULT_GUI_FONT)), FALSE);
  SendMessageW(edit, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
  if (replacement) SetWindowTextOf(edit, *replacement);
  SetSubclass(edit, EditorProc, 1, reinterpret_cast<DWORD_PTR>(this));
  // Set before the focus moves, so messages caused by SetFocus already see an editor open.
  editor_ = edit;
  // The text selected as a whole; a typed character goes in after the (empty) replacement.
  const auto end = static_cast<WPARAM>(replacement ? replacement->size() : 0);
  // Without a replacement the range 0 to -1 selects all the old text, so typing overwrites it.
  // With an empty replacement it is 0 to 0, a plain caret.
  SendMessageW(edit, EM_SETSEL, end, replacement ? static_cast<LPARAM>(end) : -1);
  SetFocus(edit);
}

void StringGrid::CloseEditor(bool keep) {
  if (!editor_) return;
  const HWND edit = editor_;
  editor_ = nullptr;  // first: the focus change below comes back here
  // The text is read while the window still exists. The focus returns to the grid only if the
  // editor still has it; when the user has moved to another control, it stays there.
  const std::wstring text = WindowText(edit);
  if (GetFocus() == edit) SetFocus(hwnd());
  DestroyWindow(edit);
  if (keep) SetCell(edit_col_, edit_row_, text);
  // SetCell repaints only on a change, so this covers Escape and unchanged text, where the cell
  // must still reappear from under the editor.
  InvalidateCell(edit_col_, edit_row_);
}

LRESULT CALLBACK StringGrid::EditorProc(HWND edit, UINT message, WPARAM wparam, LPARAM lparam,
                                        UINT_PTR, DWORD_PTR data) {
  auto* self = reinterpret_cast<StringGrid*>(data);
  LRESULT result = 0;
  bool done = false;
  Guard(edit, [&] {
    result = self->OnEditor(edit, message, wparam, lparam);
    done = true;
  });
  // `done` stays false when OnEditor did not finish, and the message then gets its default
  // handling.
  return done ? result : DefSubclass(edit, message, wparam, lparam);
}

LRESULT StringGrid::OnEditor(HWND edit, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_GETDLGCODE: {
      // Enter and Escape end the editing; Tab stays the window's (leaving keeps the text).
      LRESULT code = DefSubclass(edit, message, wparam, lparam);
      const auto* msg = reinterpret_cast<const MSG*>(lparam);
      if (msg && msg->message == WM_KEYDOWN &&
          (msg->wParam == VK_RETURN || msg->wParam == VK_ESCAPE)) {
        code |= DLGC_WANTMESSAGE;
      }
      return code;
    }
    case WM_KEYDOWN:
      if (wparam == VK_RETURN || wparam == VK_ESCAPE) {
        // CloseEditor destroys this very window, so nothing may be done with `edit` afterwards:
        // the message is finished with 0 and does not reach DefSubclass.
        if (edit == editor_) CloseEditor(wparam == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      if (wparam == L'\r' || wparam == 0x1B) return 0;  // no beep for the keys above
      break;
    case WM_KILLFOCUS: {
      // The default handling runs first, while the window exists; closing the editor destroys it.
      // When CloseEditor itself moved the focus, `editor_` is already null and the text is not
      // stored a second time.
      const LRESULT result = DefSubclass(edit, message, wparam, lparam);
      if (edit == editor_) CloseEditor(true);
      return result;
    }
    // Also reached when the grid's window goes and takes its child along, so `editor_` does not
    // keep a dead handle.
    case WM_NCDESTROY:
      RemoveSubclass(edit, EditorProc, 1);
      if (edit == editor_) editor_ = nullptr;
      break;
  }
  return DefSubclass(edit, message, wparam, lparam);
}

LRESULT CALLBACK StringGrid::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self = static_cast<StringGrid*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    self->Attach(window, self->id(), self->bounds96());
  }
  auto* self = reinterpret_cast<StringGrid*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  // The last message a window gets. Both directions of the link are cut, so the object can outlive
  // its window and be given a new one by Create.
  if (message == WM_NCDESTROY) {
    self->DropAccessible();
    self->editor_ = nullptr;
    self->dragging_ = false;
    self->Attach(nullptr, self->id(), self->bounds96());
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    return DefWindowProcW(window, message, wparam, lparam);
  }
  LRESULT result = 0;
  bool done = false;
  Guard(window, [&] {
    result = self->On(message, wparam, lparam);
    done = true;
  });
  return done ? result : DefWindowProcW(window, message, wparam, lparam);
}

LRESULT StringGrid::On(UINT message, WPARAM wparam, LPARAM lparam) {
  const HWND window = hwnd();
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      PAINTSTRUCT ps;
      const HDC dc = BeginPaint(window, &ps);
      const RECT& area = ps.rcPaint;
      const int width = area.right - area.left, height = area.bottom - area.top;
      if (dc && width > 0 && height > 0) {
        // Into the back buffer, then onto the window at once.
        if (const HDC memory = BackBuffer(dc, width, height)) {
          // Shifts the drawing so that client point (area.left, area.top) falls on buffer pixel
          // (0, 0), and the buffer need only be as large as the area. The shift is undone before
          // BitBlt, whose source position would be moved by it too, and because the DC is reused.
          SetViewportOrgEx(memory, -area.left, -area.top, nullptr);
          Paint(memory, area);
          SetViewportOrgEx(memory, 0, 0, nullptr);
          BitBlt(dc, area.left, area.top, width, height, memory, 0, 0, SRCCOPY);
        } else {
          Paint(dc, area);
        }
      }
      EndPaint(window, &ps);
      return 0;
    }
    case WM_PRINTCLIENT: {
      RECT client;
      GetClientRect(window, &client);
      Paint(reinterpret_cast<HDC>(wparam), client);
      return 0;
    }
    case WM_SETFONT:
      font_ = reinterpret_cast<HFONT>(wparam);
      if (bold_font_) DeleteObject(bold_font_);
      bold_font_ = nullptr;  // made again from the new font
      if (editor_) SendMessageW(editor_, WM_SETFONT, wparam, FALSE);
      if (LOWORD(lparam)) InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(font_);
    case WM_GETDLGCODE: {
      LRESULT code = DLGC_WANTARROWS | DLGC_WANTCHARS;
      const auto* msg = reinterpret_cast<const MSG*>(lparam);
      // Enter is claimed only for its own key press, so that in a dialog it opens the editor
      // instead of pressing the default button.
      if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_RETURN) code |= DLGC_WANTMESSAGE;
      return code;
    }
    case WM_SETFOCUS:
    case WM_KILLFOCUS:
      InvalidateCell(col_, row_);
      if (message == WM_SETFOCUS) NotifyFocus();
      return 0;
    case WM_KEYDOWN:
      OnKey(wparam);
      return 0;
    case WM_KEYUP:
      // The default handling of this release would send WM_CONTEXTMENU and open the menu a second
      // time.
      if (wparam == VK_APPS) return 0;  // the menu opened on the key's press
      break;
    case WM_SYSKEYDOWN:
      if (wparam == VK_F10 && GetKeyState(VK_SHIFT) < 0) {
        ShowContextMenu({-1, -1});
        return 0;
      }
      break;
    case WM_SYSKEYUP:
      if (wparam == VK_F10 && GetKeyState(VK_SHIFT) < 0) return 0;
      break;
    case WM_RBUTTONDOWN:
      OnRightButton({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
      return 0;
    case WM_CONTEXTMENU:
      // The editor's own menu stays its own; the grid's opens from the grid only.
      if (reinterpret_cast<HWND>(wparam) == window) {
        // A request from the keyboard carries -1 as its position, which unpacks to (-1, -1), the
        // value ShowContextMenu takes to mean the current cell.
        ShowContextMenu({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)});
        return 0;
      }
      break;
    case WM_CHAR:
      // Control characters are dropped: Ctrl+C also arrives here as 0x03 after its key press and
      // must not open an editor.
      if (wparam >= 0x20 && wparam != 0x7F) {
        const std::wstring none;
        OpenEditor(&none);
        if (editor_) SendMessageW(editor_, WM_CHAR, wparam, lparam);
      }
      return 0;
    case WM_LBUTTONDOWN: {
      SetFocus(window);  // a value being edited is kept
      int column, row;
      const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      if (CellAt(p, false, &column, &row) && !IsFixed(column, row)) {
        MoveTo(column, row, (wparam & MK_SHIFT) != 0);
        dragging_ = true;
        // With the mouse captured, moves and the release arrive even outside the window, so a drag
        // can go on past the edge.
        SetCapture(window);
      }
      return 0;
    }
    case WM_MOUSEMOVE:
      if (dragging_ && (wparam & MK_LBUTTON)) {
        int column, row;
        // Asking for the nearest cell always succeeds, so column and row are set even for the
        // negative coordinates of a captured mouse.
        CellAt({GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)}, true, &column, &row);
        MoveTo(column, row, true);
      }
      return 0;
    case WM_LBUTTONUP:
      if (dragging_) {
        // Cleared before ReleaseCapture, which sends WM_CAPTURECHANGED back here while it runs.
        dragging_ = false;
        if (GetCapture() == window) ReleaseCapture();
      }
      return 0;
    case WM_CAPTURECHANGED:
      dragging_ = false;
      return 0;
    // The second press of a double click comes as this message in place of WM_LBUTTONDOWN, so it
    // starts no drag.
    case WM_LBUTTONDBLCLK: {
      SetFocus(window);
      int column, row;
      const POINT p{GET_X_LPARAM(lparam), GET_Y_LPARAM(lparam)};
      if (CellAt(p, false, &column, &row) && !IsFixed(column, row)) {
        MoveTo(column, row, false);
        OpenEditor(nullptr);
      }
      return 0;
    }
    case WM_GETOBJECT:
      return OnGetObject(wparam, lparam);
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT StringGrid::OnGetObject(WPARAM wparam, LPARAM lparam) {
  // Compared as 32-bit values, because the object id is negative and may or may not arrive
  // sign-extended in a 64-bit LPARAM. Requests for other objects get the standard answer.
  if (static_cast<LONG>(lparam) != static_cast<LONG>(OBJID_CLIENT)) {
    return DefWindowProcW(hwnd(), WM_GETOBJECT, wparam, lparam);
  }
  EnsureCom();
  // One object serves all requests for the life of the window; the grid's reference to it is given
  // up in DropAccessible.
  if (!accessible_) accessible_ = new GridAccessible(this, hwnd());
  // __uuidof: mingw-w64's oleacc library has IID_IAccessible as code, not as data.
  return LresultFromObject(__uuidof(IAccessible), wparam, accessible_);
}

void StringGrid::DropAccessible() {
  if (!accessible_) return;
  GridAccessible* object = accessible_;
  // Cleared first, so a repeated call finds nothing to do: the destructor calls this, and
  // WM_NCDESTROY then does so again. Disconnect comes while the grid's reference still keeps the
  // object alive; a client with its own reference can hold it beyond the Release.
  accessible_ = nullptr;
  object->Disconnect();
  object->Release();
}

}  // namespace win32
