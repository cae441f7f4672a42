// StringGrid in a plain top-level window of the test's own: cells, the current
// cell and the selection by keys and mouse, cell editing, sizes at two
// densities, the paint, and the MSAA object read back in this process and from
// a second one (this program started again as the reader, --msaa-probe);
// copying, and the context menu as the real popup menu shows it (a second
// thread reads it and posts it the keys).
//
// Keys are posted to the focus and run through IsDialogMessage, as in the
// programs' message loop; Shift and Ctrl are held through the thread's keyboard
// state. CALC_GRID_SHOTS=<folder> (a Windows path, Z:\... for a host folder)
// makes the paint test save the grid at 96 and 144 dpi as BMP files there.
#include <gtest/gtest.h>

#include <oleacc.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "win32/platform/control_ids.h"
#include "win32/platform/fault.h"
#include "win32/platform/string_grid.h"
#include "win32/platform/string_grid_accessible.h"
#include "win32/tests/msaa_reader.h"
#include "win32/tests/screenshot.h"
#include "win32/tests/win32_driver.h"

namespace win32 {
namespace {

using testing::Capture;
using testing::Image;
using testing::MenuDriver;
using testing::ReadGrid;
using testing::ReadGridCells;
using testing::SaveBmp;

// ---- The second process: "--msaa-probe HWND READS OUTPUT" reads the grid READS
// times and writes the first reading and how many readings matched it to
// OUTPUT (UTF-8): "reads <matching> <READS> <first error as hex>", "table <role>
// <name>", then "<role>\t<name>" for each child. Runs before main and ends the
// process.

int RunProbe(HWND grid, int reads, const std::wstring& output) {
  testing::ComScope com;
  const testing::GridReading first = ReadGrid(grid);
  int matching = first.ok() ? 1 : 0;
  for (int i = 1; i < reads; ++i) {
    const testing::GridReading again = ReadGrid(grid);
    if (again.ok() && again.names == first.names && again.roles == first.roles) ++matching;
  }
  std::ostringstream out;
  char error[16];
  std::snprintf(error, sizeof(error), "%08lx", static_cast<unsigned long>(first.error));
  out << "reads " << matching << ' ' << reads << ' ' << error << '\n';
  out << "table " << first.role << ' ' << Narrow(first.name) << '\n';
  for (size_t i = 0; i < first.names.size(); ++i) {
    out << first.roles[i] << '\t' << Narrow(first.names[i]) << '\n';
  }
  std::ofstream file(output.c_str(), std::ios::binary);
  file << out.str();
  return file.good() && matching == reads ? 0 : 1;
}

[[maybe_unused]] const bool kProbeRan = [] {
  const std::wstring line = GetCommandLineW();
  const size_t at = line.find(L" --msaa-probe ");
  if (at == std::wstring::npos) return false;
  std::wistringstream args(line.substr(at + 14));
  unsigned long long handle = 0;
  int reads = 0;
  std::wstring output;
  args >> handle >> reads;
  std::getline(args >> std::ws, output);
  if (output.size() >= 2 && output.front() == L'"') output = output.substr(1, output.size() - 2);
  ExitProcess(static_cast<UINT>(
      RunProbe(reinterpret_cast<HWND>(static_cast<UINT_PTR>(handle)), reads, output)));
}();

// ---- The fixture.

constexpr wchar_t kParentClass[] = L"GridTestParent";
constexpr Rect96 kBounds{232, 56, 320, 233};  // the calculator's result grid

// The calculator's figures: captions in column 0, values in column 1, rows 0 and 6 empty.
const std::vector<std::pair<std::wstring, std::wstring>> kRows = {
    {L"", L""},
    {L"Мощность, кВт", L"335.2"},
    {L"Расход воды, м³/ч", L"57.6"},
    {L"Температура на входе, °C", L"7"},
    {L"Площадь теплообмена, м²", L""},
    {L"Скорость воды, м/с", L"1.25"},
    {L"", L""},
};

void Pump(HWND dialog) {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (dialog && IsDialogMessageW(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
}

// Shift and Ctrl held (in the thread's keyboard state) while it lives.
class Held {
 public:
  Held(bool shift, bool control) {
    GetKeyboardState(saved_);
    BYTE state[256];
    std::copy(std::begin(saved_), std::end(saved_), std::begin(state));
    if (shift) state[VK_SHIFT] = state[VK_LSHIFT] = 0x80;
    if (control) state[VK_CONTROL] = state[VK_LCONTROL] = 0x80;
    SetKeyboardState(state);
  }
  ~Held() { SetKeyboardState(saved_); }

 private:
  BYTE saved_[256];
};

HFONT MakeFont(UINT dpi) {
  return CreateFontW(-Scale(11, dpi), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                     OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH,
                     L"MS Sans Serif");
}

POINT Centre(const RECT& r) { return {(r.left + r.right) / 2, (r.top + r.bottom) / 2}; }
LPARAM At(POINT p) { return MAKELPARAM(p.x, p.y); }

class GridTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { testing::RegisterParentClass(kParentClass); }

  void SetUp() override {
    faults_ = FaultCount();
    parent_ = CreateWindowExW(WS_EX_CONTROLPARENT, kParentClass, L"Grid", WS_POPUP | WS_VISIBLE, 0,
                              0, 900, 500, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    ASSERT_TRUE(parent_);
    font_ = MakeFont(96);
    // Tab order: the grid, then a button.
    Make(grid_, kBounds, GridSettings{});
    next_ =
        CreateWindowExW(0, L"BUTTON", L"Next", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 80, 24,
                        parent_, reinterpret_cast<HMENU>(2000), GetModuleHandleW(nullptr), nullptr);
    SetForegroundWindow(parent_);
    SetFocus(grid_.hwnd());
    Pump(parent_);
  }

  void TearDown() override {
    DestroyWindow(parent_);
    Pump(nullptr);
    DeleteObject(font_);
    EXPECT_EQ(FaultCount(), faults_) << "a handler ended in a fault";
  }

  void Make(StringGrid& grid, const Rect96& bounds, const GridSettings& settings) {
    grid.Create(parent_, kStringGrid1, bounds, settings);
    grid.Place(96, font_);
  }

  void Fill(StringGrid& grid) {
    for (int row = 0; row < static_cast<int>(kRows.size()); ++row) {
      grid.SetCell(0, row, kRows[row].first);
      grid.SetCell(1, row, kRows[row].second);
    }
  }

  // A key pressed where the focus is, through the dialog navigation.
  void Press(WPARAM key, bool shift = false, bool control = false) {
    Held held(shift, control);
    const HWND focus = GetFocus();
    PostMessageW(focus ? focus : grid_.hwnd(), WM_KEYDOWN, key, 1);
    Pump(parent_);
  }
  // Characters typed where the focus is, one at a time (the focus may move).
  void Type(std::wstring_view text) {
    for (wchar_t c : text) {
      PostMessageW(GetFocus(), WM_CHAR, c, 1);
      Pump(parent_);
    }
  }
  void Click(StringGrid& grid, POINT p, UINT message = WM_LBUTTONDOWN, WPARAM keys = 0) {
    SendMessageW(grid.hwnd(), message, MK_LBUTTON | keys, At(p));
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      SendMessageW(grid.hwnd(), WM_LBUTTONUP, keys, At(p));
    }
    Pump(parent_);
  }
  POINT CellCentre(StringGrid& grid, int column, int row) {
    return Centre(grid.CellRect(column, row));
  }
  std::pair<int, int> Current(const StringGrid& grid) const {
    return {grid.CurrentCol(), grid.CurrentRow()};
  }

  HWND parent_ = nullptr, next_ = nullptr;
  HFONT font_ = nullptr;
  StringGrid grid_;
  unsigned faults_ = 0;
};

// ---- Cells.

TEST_F(GridTest, CellsReadBackAndOutsideCellsAreEmpty) {
  grid_.SetCell(1, 2, L"335.2");  // the header's example
  EXPECT_EQ(grid_.Cell(1, 2), L"335.2");
  EXPECT_EQ(ReadGridCells(grid_.hwnd()).at(1 + 2 * 2 + 1 - 1), L"335.2");

  grid_.SetCell(0, 1, L"Мощность, кВт");
  EXPECT_EQ(grid_.Cell(0, 1), L"Мощность, кВт");
  grid_.SetCell(0, 1, L"");
  EXPECT_EQ(grid_.Cell(0, 1), L"");

  for (auto [column, row] : {std::pair{-1, 0}, {0, -1}, {2, 0}, {0, 7}, {1 << 30, 1 << 30}}) {
    grid_.SetCell(column, row, L"x");
    EXPECT_EQ(grid_.Cell(column, row), L"") << column << "," << row;
  }
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 2; ++column) {
      if (column != 1 || row != 2) {
        EXPECT_EQ(grid_.Cell(column, row), L"");
      }
    }
  }
}

TEST_F(GridTest, SettingsOutOfRangeAreBroughtIn) {
  StringGrid grid;
  Make(grid, {0, 0, 100, 100}, {0, -3, 5, 9, 0, -2});
  EXPECT_EQ(grid.settings().cols, 1);
  EXPECT_EQ(grid.settings().rows, 1);
  EXPECT_EQ(grid.settings().fixed_cols, 0);  // one value cell stays
  EXPECT_EQ(grid.settings().fixed_rows, 0);
  EXPECT_GE(grid.ColWidth(), 1);
  EXPECT_EQ(Current(grid), (std::pair{0, 0}));
  grid.SetCell(0, 0, L"a");
  EXPECT_EQ(grid.Cell(0, 0), L"a");
  Press(VK_RIGHT);
  UpdateWindow(grid.hwnd());
}

TEST_F(GridTest, SetCellRepaintsOnlyThatCell) {
  UpdateWindow(grid_.hwnd());
  grid_.SetCell(1, 3, L"12");
  RECT update;
  ASSERT_TRUE(GetUpdateRect(grid_.hwnd(), &update, FALSE));
  const RECT cell = grid_.CellRect(1, 3);
  EXPECT_EQ(update.left, cell.left);
  EXPECT_EQ(update.top, cell.top);
  EXPECT_EQ(update.right, cell.right);
  EXPECT_EQ(update.bottom, cell.bottom);

  UpdateWindow(grid_.hwnd());
  grid_.SetCell(1, 3, L"12");  // the same text: nothing to paint
  EXPECT_FALSE(GetUpdateRect(grid_.hwnd(), &update, FALSE));
}

TEST_F(GridTest, CellsSetInAnUpdateRepaintTogetherAtItsEndAndAHiddenGridNotAtAll) {
  UpdateWindow(grid_.hwnd());
  RECT update;
  grid_.BeginUpdate();
  grid_.BeginUpdate();  // nested
  grid_.SetCell(1, 2, L"335,2");
  grid_.SetCell(1, 5, L"4,1");
  grid_.EndUpdate();
  EXPECT_FALSE(GetUpdateRect(grid_.hwnd(), &update, FALSE)) << "repainted before the update ended";
  grid_.EndUpdate();
  grid_.EndUpdate();  // one too many: nothing happens
  ASSERT_TRUE(GetUpdateRect(grid_.hwnd(), &update, FALSE));
  RECT cells;
  const RECT first = grid_.CellRect(1, 2), last = grid_.CellRect(1, 5);
  UnionRect(&cells, &first, &last);
  EXPECT_TRUE(EqualRect(&update, &cells));
  UpdateWindow(grid_.hwnd());

  // Hidden, the grid keeps the texts and is painted whole when shown.
  ShowWindow(grid_.hwnd(), SW_HIDE);
  grid_.SetCell(1, 4, L"7");
  EXPECT_EQ(grid_.Cell(1, 4), L"7");
  ShowWindow(grid_.hwnd(), SW_SHOW);
  ASSERT_TRUE(GetUpdateRect(grid_.hwnd(), &update, FALSE));
  RECT client;
  GetClientRect(grid_.hwnd(), &client);
  EXPECT_TRUE(EqualRect(&update, &client));
}

// ---- The current cell and the selection.

TEST_F(GridTest, KeysMoveAmongTheValueCellsOnly) {
  StringGrid grid;  // 4 x 8, one fixed row and column; 2 value rows to a page
  Make(grid, {0, 0, 200, 100}, {4, 8, 1, 1, 40, 24});
  SetFocus(grid.hwnd());
  struct Step {
    WPARAM key;
    bool control;
    int column, row;
  };
  const Step steps[] = {
      {VK_UP, false, 1, 1},    {VK_LEFT, false, 1, 1}, {VK_HOME, true, 1, 1},
      {VK_RIGHT, false, 2, 1}, {VK_DOWN, false, 2, 2}, {VK_END, false, 3, 2},
      {VK_RIGHT, false, 3, 2}, {VK_HOME, false, 1, 2}, {VK_NEXT, false, 1, 4},
      {VK_NEXT, false, 1, 6},  {VK_NEXT, false, 1, 7}, {VK_DOWN, false, 1, 7},
      {VK_PRIOR, false, 1, 5}, {VK_END, true, 3, 7},   {VK_HOME, true, 1, 1},
      {VK_PRIOR, false, 1, 1},
  };
  for (const Step& step : steps) {
    Press(step.key, false, step.control);
    EXPECT_EQ(Current(grid), (std::pair{step.column, step.row}))
        << "key " << step.key << (step.control ? " with Ctrl" : "");
    EXPECT_EQ(grid.Selection(), (CellRange{step.column, step.row, step.column, step.row}));
  }
  grid.SetCurrentCell(0, -5);  // outside: the nearest value cell
  EXPECT_EQ(Current(grid), (std::pair{1, 1}));
  grid.SetCurrentCell(9, 9);
  EXPECT_EQ(Current(grid), (std::pair{3, 7}));
}

TEST_F(GridTest, TabLeavesTheGridAndTheArrowsStayInIt) {
  EXPECT_EQ(SendMessageW(grid_.hwnd(), WM_GETDLGCODE, 0, 0), DLGC_WANTARROWS | DLGC_WANTCHARS);
  Press(VK_DOWN);
  EXPECT_EQ(GetFocus(), grid_.hwnd());
  EXPECT_EQ(Current(grid_), (std::pair{1, 2}));
  Press(VK_TAB);
  EXPECT_EQ(GetFocus(), next_);
  EXPECT_EQ(Current(grid_), (std::pair{1, 2}));
  Press(VK_TAB, true);
  EXPECT_EQ(GetFocus(), grid_.hwnd());
}

TEST_F(GridTest, ClicksSelectValueCellsAndTakeTheFocus) {
  SetFocus(next_);
  Click(grid_, CellCentre(grid_, 1, 4));
  EXPECT_EQ(GetFocus(), grid_.hwnd());
  EXPECT_EQ(Current(grid_), (std::pair{1, 4}));
  // Captions, the corner and the empty area below the cells change nothing.
  RECT below = grid_.CellRect(1, 6);
  for (POINT p : {CellCentre(grid_, 0, 2), CellCentre(grid_, 1, 0), CellCentre(grid_, 0, 0),
                  POINT{below.left + 5, below.bottom + 20}}) {
    Click(grid_, p);
    EXPECT_EQ(Current(grid_), (std::pair{1, 4})) << p.x << "," << p.y;
    EXPECT_EQ(grid_.Selection(), (CellRange{1, 4, 1, 4}));
  }
  EXPECT_EQ(GetCapture(), nullptr);
}

TEST_F(GridTest, DragShiftClickAndShiftArrowsSelectARange) {
  StringGrid grid;
  Make(grid, {0, 0, 400, 300}, {4, 8, 1, 1, 60, 24});
  SendMessageW(grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON, At(CellCentre(grid, 1, 1)));
  EXPECT_EQ(GetCapture(), grid.hwnd());
  SendMessageW(grid.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, At(CellCentre(grid, 3, 4)));
  EXPECT_EQ(grid.Selection(), (CellRange{1, 1, 3, 4}));
  EXPECT_EQ(Current(grid), (std::pair{1, 1}));  // the current cell stays where the drag began
  // Dragged out over the captions and beyond the window: the nearest value cells.
  SendMessageW(grid.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(-30, -30));
  EXPECT_EQ(grid.Selection(), (CellRange{1, 1, 1, 1}));
  SendMessageW(grid.hwnd(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(3000, 3000));
  EXPECT_EQ(grid.Selection(), (CellRange{1, 1, 3, 7}));
  SendMessageW(grid.hwnd(), WM_LBUTTONUP, 0, At(CellCentre(grid, 3, 7)));
  EXPECT_EQ(GetCapture(), nullptr);
  SendMessageW(grid.hwnd(), WM_MOUSEMOVE, 0, At(CellCentre(grid, 2, 2)));  // no button: no change
  EXPECT_EQ(grid.Selection(), (CellRange{1, 1, 3, 7}));

  Click(grid, CellCentre(grid, 2, 5));
  Click(grid, CellCentre(grid, 3, 2), WM_LBUTTONDOWN, MK_SHIFT);
  EXPECT_EQ(grid.Selection(), (CellRange{2, 2, 3, 5}));
  EXPECT_EQ(Current(grid), (std::pair{2, 5}));

  Click(grid, CellCentre(grid, 2, 2));
  Press(VK_DOWN, true);
  Press(VK_RIGHT, true);
  Press(VK_RIGHT, true);  // stops at the last column
  EXPECT_EQ(grid.Selection(), (CellRange{2, 2, 3, 3}));
  Press(VK_HOME, true, true);
  EXPECT_EQ(grid.Selection(), (CellRange{1, 1, 2, 2}));
  EXPECT_EQ(Current(grid), (std::pair{2, 2}));
  Press(VK_LEFT);  // a plain arrow: the selection becomes the current cell
  EXPECT_EQ(grid.Selection(), (CellRange{1, 2, 1, 2}));
}

// ---- Editing.

TEST_F(GridTest, F2TypingAndEnterKeepTheText) {
  grid_.SetCell(1, 1, L"335.2");
  Press(VK_F2);
  ASSERT_TRUE(grid_.IsEditing());
  EXPECT_EQ(GetFocus(), grid_.editor());
  EXPECT_EQ(WindowText(grid_.editor()), L"335.2");
  EXPECT_EQ(SendMessageW(grid_.editor(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font_));
  Type(L"1");  // the whole text was selected: typing replaces it
  Type(L"0,5");
  Press(VK_RETURN);
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 1), L"10,5");
  EXPECT_EQ(GetFocus(), grid_.hwnd());
}

TEST_F(GridTest, EscapeRestoresTheText) {
  grid_.SetCell(1, 2, L"57.6");
  grid_.SetCurrentCell(1, 2);
  Press(VK_RETURN);  // Enter opens the editor too, through the dialog navigation
  ASSERT_TRUE(grid_.IsEditing());
  Type(L"99");
  Press(VK_ESCAPE);
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 2), L"57.6");
  EXPECT_EQ(GetFocus(), grid_.hwnd());
  EXPECT_TRUE(IsWindow(parent_));  // Escape did not go on to the window
}

TEST_F(GridTest, ATypedCharacterReplacesTheText) {
  grid_.SetCell(1, 1, L"335.2");
  Type(L"7");
  ASSERT_TRUE(grid_.IsEditing());
  Type(L"Ж");
  EXPECT_EQ(WindowText(grid_.editor()), L"7Ж");
  SetFocus(next_);  // leaving keeps the text
  Pump(parent_);
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(GetFocus(), next_);
  EXPECT_EQ(grid_.Cell(1, 1), L"7Ж");
}

TEST_F(GridTest, DoubleClickEditsAndAClickElsewhereKeeps) {
  Click(grid_, CellCentre(grid_, 1, 3), WM_LBUTTONDBLCLK);
  ASSERT_TRUE(grid_.IsEditing());
  EXPECT_EQ(Current(grid_), (std::pair{1, 3}));
  Type(L"12");
  Click(grid_, CellCentre(grid_, 1, 5));
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 3), L"12");
  EXPECT_EQ(Current(grid_), (std::pair{1, 5}));
  EXPECT_EQ(GetFocus(), grid_.hwnd());

  Click(grid_, CellCentre(grid_, 0, 3), WM_LBUTTONDBLCLK);  // a caption is never edited
  EXPECT_FALSE(grid_.IsEditing());
}

TEST_F(GridTest, TheProgramsValueClosesTheEditorOfItsCell) {
  grid_.SetCell(1, 1, L"335.2");
  Press(VK_F2);
  Type(L"5");
  grid_.SetCell(1, 2, L"57.6");  // another cell: the editing goes on
  ASSERT_TRUE(grid_.IsEditing());
  grid_.SetCell(1, 1, L"340.0");
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 1), L"340.0");
  EXPECT_EQ(GetFocus(), grid_.hwnd());

  Press(VK_F2);
  grid_.SetCell(1, 1, L"340.0");  // the same value closes it as well
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 1), L"340.0");
}

TEST_F(GridTest, TabFromTheEditorKeepsTheTextAndMovesOn) {
  Press(VK_F2);
  Type(L"4");
  Press(VK_TAB);
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 1), L"4");
  EXPECT_EQ(GetFocus(), next_);
}

// ---- Copying and the context menu.

std::wstring ClipboardText() {
  std::wstring text = L"(nothing)";
  if (!OpenClipboard(nullptr)) return L"(not open)";
  if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
    if (const auto* p = static_cast<const wchar_t*>(GlobalLock(data))) {
      text = p;
      GlobalUnlock(data);
    }
  }
  CloseClipboard();
  return text;
}

void SetClipboardText(const std::wstring& text) {
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
  std::copy(text.c_str(), text.c_str() + text.size() + 1,
            static_cast<wchar_t*>(GlobalLock(memory)));
  GlobalUnlock(memory);
  SetClipboardData(CF_UNICODETEXT, memory);
  CloseClipboard();
}

// The keys that choose the n-th command (0-based) of a menu without separators
// before it counted; then Enter.
std::vector<WPARAM> Choose(int position) {
  std::vector<WPARAM> keys(static_cast<size_t>(position) + 1, VK_DOWN);
  keys.push_back(VK_RETURN);
  return keys;
}

TEST_F(GridTest, CopyPutsTheSelectedValueCellsOnTheClipboardAsTheyAre) {
  StringGrid grid;  // 4 x 5: three value columns
  Make(grid, {0, 0, 400, 200}, {4, 5, 1, 1, 60, 24});
  const wchar_t* cells[5][4] = {{L"", L"A", L"B", L"C"},
                                {L"x", L"1,5", L"", L"c"},
                                {L"y", L"2", L"b\"", L"3,25"},
                                {L"z", L"", L"", L""},
                                {L"", L"", L"", L""}};
  for (int row = 0; row < 5; ++row) {
    for (int column = 0; column < 4; ++column) grid.SetCell(column, row, cells[row][column]);
  }
  SetFocus(grid.hwnd());
  struct Case {
    POINT from, to;  // the current cell, then the far corner
    WPARAM key;      // 'C' or VK_INSERT, with Ctrl
    const wchar_t* text;
  };
  for (const Case& c :
       {Case{{1, 1}, {1, 1}, 'C', L"1,5"}, Case{{2, 1}, {2, 1}, 'C', L""},  // an empty cell
        Case{{1, 1}, {3, 2}, 'C', L"1,5\t\tc\r\n2\tb\"\t3,25"},
        Case{{3, 3}, {2, 1}, VK_INSERT, L"\tc\r\nb\"\t3,25\r\n\t"},
        Case{{1, 4}, {3, 4}, 'C', L"\t\t"}}) {
    SetClipboardText(L"before");
    grid.SetCurrentCell(c.from.x, c.from.y);
    SendMessageW(grid.hwnd(), WM_LBUTTONDOWN, MK_LBUTTON | MK_SHIFT,
                 At(CellCentre(grid, c.to.x, c.to.y)));
    SendMessageW(grid.hwnd(), WM_LBUTTONUP, MK_SHIFT, At(CellCentre(grid, c.to.x, c.to.y)));
    const CellRange selected = grid.Selection();
    Press(c.key, false, true);
    EXPECT_EQ(ClipboardText(), c.text)
        << c.from.x << "," << c.from.y << " to " << c.to.x << "," << c.to.y;
    EXPECT_EQ(grid.SelectedText(), c.text);
    // Nothing changed: not the cells, nor the selection; no editor opened.
    EXPECT_EQ(grid.Selection(), selected);
    EXPECT_EQ(Current(grid), (std::pair<int, int>{c.from.x, c.from.y}));
    EXPECT_FALSE(grid.IsEditing());
    for (int row = 0; row < 5; ++row) {
      for (int column = 0; column < 4; ++column) {
        EXPECT_EQ(grid.Cell(column, row), cells[row][column]);
      }
    }
  }
  // Ctrl+Shift+C and a plain C copy nothing (C opens the editor).
  SetClipboardText(L"before");
  Press('C', true, true);
  EXPECT_EQ(ClipboardText(), L"before");
}

TEST_F(GridTest, CopyAllTakesEveryRowBelowTheFixedOnesUpToTheLastWithText) {
  EXPECT_EQ(grid_.AllText(), L"");   // nothing to copy
  grid_.SetCell(1, 0, L"Значение");  // the fixed row is never copied
  EXPECT_EQ(grid_.AllText(), L"");
  grid_.SetCell(0, 2, L"Расход");  // the header's example
  grid_.SetCell(1, 2, L"335.2");
  EXPECT_EQ(grid_.AllText(), L"\t\r\nРасход\t335.2");

  Fill(grid_);  // row 6 empty: the text ends at row 5
  const std::wstring all =
      L"Мощность, кВт\t335.2\r\nРасход воды, м³/ч\t57.6\r\nТемпература на входе, °C\t7\r\n"
      L"Площадь теплообмена, м²\t\r\nСкорость воды, м/с\t1.25";
  EXPECT_EQ(grid_.AllText(), all);
  grid_.CopyAll();
  EXPECT_EQ(ClipboardText(), all);
  grid_.SetCell(0, 6, L"Итого");
  EXPECT_EQ(grid_.AllText(), all + L"\r\nИтого\t");
}

TEST_F(GridTest, TheContextMenuCopiesAndRunsTheWindowsCommands) {
  Fill(grid_);
  int groups = 0, report = 0;
  grid_.AddMenuCommands(
      {{L"Все группы…", L"Ctrl+G", [&] { ++groups; }}, {L"Отчёт", L"", [&] { ++report; }}});
  grid_.AddMenuCommands({});  // nothing, not even a separator
  grid_.AddMenuCommands({{L"Позже", L"F9", nullptr}});
  const std::vector<std::wstring> shown = {L"Копировать\tCtrl+C",  L"Копировать всё", L"-",
                                           L"Все группы…\tCtrl+G", L"Отчёт",          L"-",
                                           L"Позже\tF9(grey)"};

  // The Apps key: the menu, then "Копировать всё" chosen in it.
  SetClipboardText(L"before");
  {
    MenuDriver menu(Choose(1));
    Press(VK_APPS);
    ASSERT_TRUE(menu.Join()) << "no menu";
    EXPECT_EQ(menu.items, shown);
  }
  Pump(parent_);
  EXPECT_EQ(ClipboardText(), grid_.AllText());
  EXPECT_EQ(groups + report, 0);

  // Shift+F10: the window's command after the separator runs, once.
  {
    MenuDriver menu(Choose(2));
    Held held(true, false);
    PostMessageW(grid_.hwnd(), WM_SYSKEYDOWN, VK_F10, 1);
    Pump(parent_);
    ASSERT_TRUE(menu.Join());
  }
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(report, 0);
  {
    MenuDriver menu(Choose(3));
    SendMessageW(grid_.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid_.hwnd()), -1);
    ASSERT_TRUE(menu.Join());
  }
  EXPECT_EQ(report, 1);
  // Escape closes it and runs nothing; the greyed command cannot be chosen.
  for (const std::vector<WPARAM>& keys : {std::vector<WPARAM>{VK_ESCAPE}, Choose(4)}) {
    SetClipboardText(L"before");
    MenuDriver menu(keys);
    Press(VK_APPS);
    ASSERT_TRUE(menu.Join());
    if (keys.size() > 1) PostMessageW(GetFocus(), WM_KEYDOWN, VK_ESCAPE, 1);  // still open
    Pump(parent_);
  }
  EXPECT_EQ(ClipboardText(), L"before");
  EXPECT_EQ(groups, 1);
  EXPECT_EQ(report, 1);
  EXPECT_EQ(grid_.Cell(1, 1), L"335.2");
}

TEST_F(GridTest, ARightClickOpensTheMenuWhereItIsAndTheKeysAtTheCurrentCell) {
  Fill(grid_);
  grid_.SetCurrentCell(1, 2);
  Press(VK_DOWN, true);  // rows 2..3 selected
  // On a selected cell: the selection stays and "Копировать" copies it.
  SetClipboardText(L"before");
  const POINT on_selected = CellCentre(grid_, 1, 3);
  POINT screen = on_selected;
  ClientToScreen(grid_.hwnd(), &screen);
  {
    MenuDriver menu(Choose(0));
    SendMessageW(grid_.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, At(on_selected));
    SendMessageW(grid_.hwnd(), WM_RBUTTONUP, 0, At(on_selected));
    ASSERT_TRUE(menu.Join());
    EXPECT_EQ(menu.place.left, screen.x);
    EXPECT_EQ(menu.place.top, screen.y);
  }
  EXPECT_EQ(grid_.Selection(), (CellRange{1, 2, 1, 3}));
  EXPECT_EQ(ClipboardText(), L"57.6\r\n7");

  // On a value cell outside it: that cell becomes the current one first.
  {
    MenuDriver menu({VK_ESCAPE});
    SendMessageW(grid_.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, At(CellCentre(grid_, 1, 5)));
    SendMessageW(grid_.hwnd(), WM_RBUTTONUP, 0, At(CellCentre(grid_, 1, 5)));
    ASSERT_TRUE(menu.Join());
  }
  EXPECT_EQ(grid_.Selection(), (CellRange{1, 5, 1, 5}));
  // On a caption: the menu, the selection as it was.
  {
    MenuDriver menu({VK_ESCAPE});
    SendMessageW(grid_.hwnd(), WM_RBUTTONDOWN, MK_RBUTTON, At(CellCentre(grid_, 0, 2)));
    SendMessageW(grid_.hwnd(), WM_RBUTTONUP, 0, At(CellCentre(grid_, 0, 2)));
    ASSERT_TRUE(menu.Join());
  }
  EXPECT_EQ(grid_.Selection(), (CellRange{1, 5, 1, 5}));

  // From the keyboard: below the current cell's text.
  {
    MenuDriver menu({VK_ESCAPE});
    Press(VK_APPS);
    ASSERT_TRUE(menu.Join());
    const RECT cell = grid_.CellRect(1, 5);
    POINT corner{cell.left + 2, cell.bottom};
    ClientToScreen(grid_.hwnd(), &corner);
    EXPECT_EQ(menu.place.left, corner.x);
    EXPECT_EQ(menu.place.top, corner.y);
  }
  // A cell being edited keeps its text when the menu opens over it.
  Press(VK_F2);
  Type(L"9");
  {
    MenuDriver menu({VK_ESCAPE});
    SendMessageW(grid_.hwnd(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(grid_.hwnd()), -1);
    ASSERT_TRUE(menu.Join());
  }
  EXPECT_FALSE(grid_.IsEditing());
  EXPECT_EQ(grid_.Cell(1, 5), L"9");
}

TEST_F(GridTest, AMenuCommandMayFaultOrCloseTheGrid) {
  std::vector<std::wstring> reported;
  const FaultReporter previous = SetFaultReporter(
      [&](const std::wstring&, const std::wstring& message) { reported.push_back(message); });
  auto grid = std::make_unique<StringGrid>();
  Make(*grid, {0, 0, 200, 200}, {});
  grid->AddMenuCommands(
      {{L"Сбой", L"", [] { throw std::runtime_error("Floating point overflow"); }},
       {L"Закрыть", L"", [&] { grid.reset(); }}});
  SetFocus(grid->hwnd());
  {
    MenuDriver menu(Choose(2));
    Press(VK_APPS);
    ASSERT_TRUE(menu.Join());
  }
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0], L"Floating point overflow.");
  {
    MenuDriver menu(Choose(3));
    Press(VK_APPS);
    ASSERT_TRUE(menu.Join());
  }
  EXPECT_EQ(grid, nullptr);
  SetFaultReporter(previous);
  faults_ = FaultCount();
}

// ---- Density.

TEST_F(GridTest, PlaceScalesTheRectangleAndTheCells) {
  struct Case {
    UINT dpi;
    RECT window;  // in the parent's client coordinates
    int col_width, row_height;
  };
  for (const Case& c :
       {Case{96, {232, 56, 552, 289}, 150, 24}, Case{144, {348, 84, 828, 434}, 225, 36},
        Case{192, {464, 112, 1104, 578}, 300, 48}}) {
    const HFONT font = MakeFont(c.dpi);
    grid_.Place(c.dpi, font);
    RECT r;
    GetWindowRect(grid_.hwnd(), &r);
    MapWindowPoints(nullptr, parent_, reinterpret_cast<POINT*>(&r), 2);
    EXPECT_TRUE(EqualRect(&r, &c.window))
        << c.dpi << ": " << r.left << "," << r.top << "," << r.right << "," << r.bottom;
    EXPECT_EQ(grid_.ColWidth(), c.col_width);
    EXPECT_EQ(grid_.RowHeight(), c.row_height);
    const RECT cell = grid_.CellRect(1, 2);
    EXPECT_EQ(cell.left, c.col_width + 1);
    EXPECT_EQ(cell.top, 2 * (c.row_height + 1));
    EXPECT_EQ(cell.right - cell.left, c.col_width);
    EXPECT_EQ(SendMessageW(grid_.hwnd(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    Press(VK_F2);
    ASSERT_TRUE(grid_.IsEditing());
    EXPECT_EQ(SendMessageW(grid_.editor(), WM_GETFONT, 0, 0), reinterpret_cast<LRESULT>(font));
    Press(VK_ESCAPE);
    grid_.Place(96, font_);
    DeleteObject(font);
  }
}

// ---- The paint.

TEST_F(GridTest, PaintsCaptionsValuesLinesSelectionAndFocus) {
  Fill(grid_);
  SetFocus(grid_.hwnd());
  grid_.SetCurrentCell(1, 2);
  Press(VK_DOWN, true);
  Press(VK_DOWN, true);  // rows 2..4 selected, row 2 current
  const int edge = GetSystemMetrics(SM_CXEDGE);
  for (UINT dpi : {96u, 144u}) {
    const HFONT font = MakeFont(dpi);
    grid_.Place(dpi, font);
    RedrawWindow(grid_.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_FRAME | RDW_UPDATENOW);
    const Image image = Capture(grid_.hwnd());
    const std::wstring folder = testing::ShotsFolder(L"CALC_GRID_SHOTS");
    if (!folder.empty()) SaveBmp(image, folder + L"\\grid_" + std::to_wstring(dpi) + L".bmp");
    const int w = grid_.ColWidth(), h = grid_.RowHeight();
    auto pixel = [&](int x, int y) { return image.At(edge + x, edge + y); };
    // Inside the cells, away from their text (the right end) and the edges.
    EXPECT_EQ(pixel(w - 3, h / 2), GetSysColor(COLOR_BTNFACE)) << "corner caption";
    EXPECT_EQ(pixel(w - 3, 3 * (h + 1) + h / 2), GetSysColor(COLOR_BTNFACE)) << "caption";
    EXPECT_EQ(pixel(2 * w - 3, 1 * (h + 1) + h / 2), GetSysColor(COLOR_WINDOW)) << "value";
    EXPECT_EQ(pixel(2 * w - 3, 2 * (h + 1) + h / 2), GetSysColor(COLOR_WINDOW)) << "current";
    EXPECT_EQ(pixel(2 * w - 3, 3 * (h + 1) + h / 2), GetSysColor(COLOR_HIGHLIGHT)) << "selected";
    EXPECT_EQ(pixel(2 * w - 3, 4 * (h + 1) + h / 2), GetSysColor(COLOR_HIGHLIGHT)) << "selected";
    EXPECT_EQ(pixel(2 * w - 3, 5 * (h + 1) + h / 2), GetSysColor(COLOR_WINDOW)) << "value";
    EXPECT_EQ(pixel(2 * w - 3, 7 * (h + 1) + 5), GetSysColor(COLOR_WINDOW)) << "below the cells";
    EXPECT_EQ(pixel(2 * w - 3, 1 * (h + 1) + h), GetSysColor(COLOR_BTNFACE)) << "value line";
    EXPECT_EQ(pixel(w, 3 * (h + 1) + h / 2), GetSysColor(COLOR_3DDKSHADOW)) << "caption line";
    // The caption's text is drawn: some pixel of its left part is the text colour.
    bool text = false;
    for (int x = 2; x < w / 2 && !text; ++x) {
      for (int y = 1 * (h + 1) + 2; y < 2 * (h + 1) - 2 && !text; ++y) {
        text = pixel(x, y) == GetSysColor(COLOR_BTNTEXT);
      }
    }
    EXPECT_TRUE(text) << "caption text at " << dpi << " dpi";
    grid_.Place(96, font_);
    DeleteObject(font);
  }
}

TEST_F(GridTest, ABoldRowIsDrawnInTheBoldFaceOfTheFontAtEveryDensity) {
  Fill(grid_);
  grid_.SetCurrentCell(1, 3);
  const int edge = GetSystemMetrics(SM_CXEDGE);
  // The pixels of a cell's text colour (its ink), the caption's and the value's.
  auto ink = [&](const Image& image, int column, int row) {
    const RECT r = grid_.CellRect(column, row);
    const COLORREF text = GetSysColor(column == 0 ? COLOR_BTNTEXT : COLOR_WINDOWTEXT);
    int n = 0;
    for (int y = r.top + 2; y < r.bottom - 2; ++y) {
      for (int x = r.left + 2; x < r.right - 2; ++x) n += image.At(edge + x, edge + y) == text;
    }
    return n;
  };
  // What the grid invalidated itself, painted.
  auto shot = [&] {
    UpdateWindow(grid_.hwnd());
    return Capture(grid_.hwnd());
  };
  EXPECT_FALSE(grid_.IsRowBold(1));
  for (UINT dpi : {96u, 144u}) {
    SCOPED_TRACE(dpi);
    const HFONT font = MakeFont(dpi);
    grid_.Place(dpi, font);
    const Image regular = shot();
    grid_.SetRowBold(1, true);
    EXPECT_TRUE(grid_.IsRowBold(1));
    const Image bold = shot();
    EXPECT_GT(ink(bold, 0, 1), ink(regular, 0, 1) + 5) << "the caption";
    EXPECT_GT(ink(bold, 1, 1), ink(regular, 1, 1) + 2) << "the value";
    EXPECT_EQ(ink(bold, 0, 2), ink(regular, 0, 2)) << "the next row keeps its face";
    grid_.SetRowBold(1, false);
    EXPECT_EQ(shot().pixels, regular.pixels);
    grid_.Place(96, font_);
    DeleteObject(font);
  }
  for (int row : {-1, 7, 1 << 30}) {
    grid_.SetRowBold(row, true);
    EXPECT_FALSE(grid_.IsRowBold(row)) << row;
  }
}

TEST_F(GridTest, AGridSmallerThanItsCellsPaintsClipped) {
  StringGrid grid;
  Make(grid, {600, 10, 40, 15}, {});
  grid.SetCell(0, 1, L"Температура на входе, °C");
  RedrawWindow(grid.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  const Image image = Capture(grid.hwnd());
  EXPECT_EQ(image.width, 40);
  StringGrid empty;
  Make(empty, {600, 40, 0, 0}, {});
  RedrawWindow(empty.hwnd(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
  Press(VK_NEXT);
}

// ---- The MSAA object.

VARIANT Child(long id) {
  VARIANT v;
  VariantInit(&v);
  v.vt = VT_I4;
  v.lVal = id;
  return v;
}

IAccessible* ObjectOf(HWND window) {
  IAccessible* object = nullptr;
  const HRESULT result =
      AccessibleObjectFromWindow(window, static_cast<DWORD>(OBJID_CLIENT), __uuidof(IAccessible),
                                 reinterpret_cast<void**>(&object));
  EXPECT_EQ(result, S_OK);
  return object;
}

long StateOf(IAccessible* object, long id) {
  VARIANT state;
  VariantInit(&state);
  EXPECT_EQ(object->get_accState(Child(id), &state), S_OK);
  return state.vt == VT_I4 ? state.lVal : -1;
}

TEST_F(GridTest, AnMsaaClientReadsTheTableAndItsCells) {
  Fill(grid_);
  const testing::GridReading reading = ReadGrid(grid_.hwnd());
  ASSERT_EQ(reading.error, S_OK);
  EXPECT_EQ(reading.role, ROLE_SYSTEM_TABLE);
  EXPECT_EQ(reading.name, L"Результаты расчета");
  ASSERT_EQ(reading.child_count, 14);
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 2; ++column) {
      const size_t i = 2 * row + column;
      EXPECT_EQ(reading.roles[i], ROLE_SYSTEM_CELL) << i;
      EXPECT_EQ(reading.names[i], column == 0 ? kRows[row].first : kRows[row].second) << i;
    }
  }
  grid_.SetAccessibleName(L"Results");
  grid_.SetCell(1, 4, L"12.5");
  const testing::GridReading again = ReadGrid(grid_.hwnd());
  EXPECT_EQ(again.name, L"Results");
  EXPECT_EQ(again.names.at(1 + 2 * 4 + 1 - 1), L"12.5");
}

TEST_F(GridTest, TheMsaaObjectTellsStatesPlacesFocusAndSelection) {
  Fill(grid_);
  IAccessible* object = ObjectOf(grid_.hwnd());
  ASSERT_TRUE(object);
  const long current = 1 + 2 * 1 + 1, below = 1 + 2 * 2 + 1, caption = 1 + 2 * 1;
  EXPECT_EQ(StateOf(object, CHILDID_SELF) & (STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED),
            STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(StateOf(object, current), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE |
                                          STATE_SYSTEM_SELECTED | STATE_SYSTEM_FOCUSED);
  EXPECT_EQ(StateOf(object, below), STATE_SYSTEM_FOCUSABLE | STATE_SYSTEM_SELECTABLE);
  EXPECT_EQ(StateOf(object, caption), STATE_SYSTEM_READONLY);

  VARIANT v;
  EXPECT_EQ(object->get_accFocus(&v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, current);

  // Where a cell is on the screen, and the cell at a point of it.
  long left, top, width, height;
  ASSERT_EQ(object->accLocation(&left, &top, &width, &height, Child(below)), S_OK);
  RECT cell = grid_.CellRect(1, 2);
  MapWindowPoints(grid_.hwnd(), nullptr, reinterpret_cast<POINT*>(&cell), 2);
  EXPECT_EQ(left, cell.left);
  EXPECT_EQ(top, cell.top);
  EXPECT_EQ(width, 150);
  EXPECT_EQ(height, 24);
  ASSERT_EQ(object->accHitTest(left + 3, top + 3, &v), S_OK);
  EXPECT_EQ(v.vt, VT_I4);
  EXPECT_EQ(v.lVal, below);
  RECT client;
  GetClientRect(grid_.hwnd(), &client);
  MapWindowPoints(grid_.hwnd(), nullptr, reinterpret_cast<POINT*>(&client), 2);
  ASSERT_EQ(object->accHitTest(client.right - 2, client.bottom - 2, &v), S_OK);
  EXPECT_EQ(v.lVal, CHILDID_SELF);  // the empty area belongs to the table
  EXPECT_EQ(object->accHitTest(client.right + 50, client.top, &v), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);

  struct Move {
    long from, direction, to;  // to 0: nothing there (S_FALSE)
  };
  for (const Move& m : {Move{CHILDID_SELF, NAVDIR_FIRSTCHILD, 1},
                        {CHILDID_SELF, NAVDIR_LASTCHILD, 14},
                        {current, NAVDIR_DOWN, below},
                        {current, NAVDIR_LEFT, caption},
                        {caption, NAVDIR_LEFT, 0},
                        {1, NAVDIR_UP, 0},
                        {14, NAVDIR_NEXT, 0},
                        {14, NAVDIR_PREVIOUS, 13},
                        {13, NAVDIR_DOWN, 0}}) {
    const HRESULT result = object->accNavigate(m.direction, Child(m.from), &v);
    EXPECT_EQ(result, m.to ? S_OK : S_FALSE) << m.from << " " << m.direction;
    EXPECT_EQ(v.vt, m.to ? VT_I4 : VT_EMPTY);
    if (m.to) {
      EXPECT_EQ(v.lVal, m.to);
    }
  }

  // A range: an enumeration of the selected ids, in row order.
  Press(VK_DOWN, true);
  Press(VK_DOWN, true);
  ASSERT_EQ(object->get_accSelection(&v), S_OK);
  ASSERT_EQ(v.vt, VT_UNKNOWN);
  IEnumVARIANT* list = nullptr;
  ASSERT_EQ(v.punkVal->QueryInterface(__uuidof(IEnumVARIANT), reinterpret_cast<void**>(&list)),
            S_OK);
  VariantClear(&v);
  VARIANT items[4];
  ULONG fetched = 0;
  EXPECT_EQ(list->Next(4, items, &fetched), S_FALSE);
  ASSERT_EQ(fetched, 3u);
  EXPECT_EQ(items[0].lVal, 4);
  EXPECT_EQ(items[1].lVal, 6);
  EXPECT_EQ(items[2].lVal, 8);
  list->Release();
  EXPECT_NE(StateOf(object, 8) & STATE_SYSTEM_SELECTED, 0);

  // accSelect moves the current cell; the captions are not selectable.
  EXPECT_EQ(object->accSelect(SELFLAG_TAKEFOCUS | SELFLAG_TAKESELECTION, Child(12)), S_OK);
  EXPECT_EQ(Current(grid_), (std::pair{1, 5}));
  EXPECT_EQ(object->accSelect(SELFLAG_TAKESELECTION, Child(caption)), S_FALSE);
  EXPECT_EQ(Current(grid_), (std::pair{1, 5}));

  SetFocus(next_);
  EXPECT_EQ(object->get_accFocus(&v), S_FALSE);
  EXPECT_EQ(v.vt, VT_EMPTY);
  EXPECT_EQ(StateOf(object, 12) & STATE_SYSTEM_FOCUSED, 0);

  // Ids that name nothing, and what a cell does not have.
  BSTR text = nullptr;
  for (long id : {-1L, 15L, 1000L}) EXPECT_EQ(object->get_accName(Child(id), &text), E_INVALIDARG);
  VARIANT wrong;
  VariantInit(&wrong);
  wrong.vt = VT_BSTR;
  wrong.bstrVal = nullptr;
  EXPECT_EQ(object->get_accName(wrong, &text), E_INVALIDARG);
  EXPECT_EQ(object->get_accValue(Child(4), &text), DISP_E_MEMBERNOTFOUND);
  EXPECT_EQ(text, nullptr);
  IDispatch* child = reinterpret_cast<IDispatch*>(1);
  EXPECT_EQ(object->get_accChild(Child(4), &child), S_FALSE);
  EXPECT_EQ(child, nullptr);
  EXPECT_EQ(object->get_accName(Child(1), &text), S_OK);  // an empty cell: "", not null
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(SysStringLen(text), 0u);
  SysFreeString(text);

  IDispatch* parent = nullptr;
  EXPECT_EQ(object->get_accParent(&parent), S_OK);
  ASSERT_TRUE(parent);
  parent->Release();
  object->Release();
}

TEST_F(GridTest, TheMsaaObjectOutlivesTheGrid) {
  auto grid = std::make_unique<StringGrid>();
  Make(*grid, {0, 0, 100, 100}, {});
  IAccessible* object = ObjectOf(grid->hwnd());
  ASSERT_TRUE(object);
  IAccessible* second = ObjectOf(grid->hwnd());  // the same object again
  ASSERT_TRUE(second);
  long count = 0;
  EXPECT_EQ(second->get_accChildCount(&count), S_OK);
  EXPECT_EQ(count, 14);
  second->Release();

  grid.reset();
  EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
  BSTR name = nullptr;
  EXPECT_EQ(object->get_accName(Child(CHILDID_SELF), &name), RPC_E_DISCONNECTED);
  EXPECT_EQ(name, nullptr);
  VARIANT v;
  EXPECT_EQ(object->accHitTest(0, 0, &v), RPC_E_DISCONNECTED);
  object->Release();

  // A window destroyed with its parent, the grid object still alive.
  StringGrid orphan;
  Make(orphan, {0, 0, 100, 100}, {});
  object = ObjectOf(orphan.hwnd());
  DestroyWindow(orphan.hwnd());
  EXPECT_EQ(orphan.hwnd(), nullptr);
  EXPECT_EQ(object->get_accChildCount(&count), RPC_E_DISCONNECTED);
  object->Release();
  orphan.SetCell(1, 1, L"x");  // no window: the cells still work
  EXPECT_EQ(orphan.Cell(1, 1), L"x");
}

// The object marshalled to a second process: this program again, as the reader.
TEST_F(GridTest, AnotherProcessReadsTheCells) {
  Fill(grid_);
  wchar_t exe[MAX_PATH], temp[MAX_PATH], output[MAX_PATH];
  ASSERT_TRUE(GetModuleFileNameW(nullptr, exe, MAX_PATH));
  ASSERT_TRUE(GetTempPathW(MAX_PATH, temp));
  ASSERT_TRUE(GetTempFileNameW(temp, L"grd", 0, output));
  constexpr int kReads = 20;
  std::wstring command = L"\"" + std::wstring(exe) + L"\" --msaa-probe " +
                         std::to_wstring(reinterpret_cast<UINT_PTR>(grid_.hwnd())) + L" " +
                         std::to_wstring(kReads) + L" \"" + output + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof(startup);
  PROCESS_INFORMATION process{};
  ASSERT_TRUE(CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                             &startup, &process));
  CloseHandle(process.hThread);
  // The reader's calls come in as messages: this thread pumps until it ends (a
  // hang guard of five minutes, not a timing check).
  bool ended = false;
  const ULONGLONG give_up = GetTickCount64() + 300000;
  while (!ended && GetTickCount64() < give_up) {
    const DWORD woke = MsgWaitForMultipleObjects(1, &process.hProcess, FALSE, 1000, QS_ALLINPUT);
    if (woke == WAIT_OBJECT_0) ended = true;
    Pump(parent_);
  }
  if (!ended) TerminateProcess(process.hProcess, 99);
  DWORD status = 0;
  GetExitCodeProcess(process.hProcess, &status);
  CloseHandle(process.hProcess);
  ASSERT_TRUE(ended) << "the reader did not end";

  std::ifstream file(output, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  file.close();
  DeleteFileW(output);
  std::string line;
  std::vector<std::string> lines;
  while (std::getline(text, line)) lines.push_back(line);
  ASSERT_EQ(lines.size(), 2u + 14) << text.str();
  EXPECT_EQ(lines[0].substr(0, 9), "reads " + std::to_string(kReads) + " ") << lines[0];
  EXPECT_EQ(status, 0u);
  EXPECT_EQ(lines[1], "table " + std::to_string(ROLE_SYSTEM_TABLE) + " " +
                          Narrow(StringGrid::kDefaultAccessibleName));
  for (int row = 0; row < 7; ++row) {
    for (int column = 0; column < 2; ++column) {
      const std::wstring& cell = column == 0 ? kRows[row].first : kRows[row].second;
      EXPECT_EQ(lines[2 + 2 * row + column],
                std::to_string(ROLE_SYSTEM_CELL) + "\t" + Narrow(cell));
    }
  }
}

}  // namespace
}  // namespace win32
