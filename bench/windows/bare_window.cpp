// bench_bare_window.exe: the peer of brinapp.exe in the Windows benchmarks. A
// bare Win32 window made the way the calculator's form is made (the same window
// class settings, font, manifest and rectangles, the texts filled before the
// window is shown, then shown, activated, focused and painted at once) with the
// same standard controls: two buttons, three edits with their labels, a static,
// an edit with arrows of its own, and a panel painted like the grid's 2x7 cells,
// standing in for it. No platform layer, no model: the texts are the ones
// brinapp shows for group 1 (cooling/testdata/expected_groups.h).
// The controls keep brinapp's IDs (win32/platform/control_ids.h), so the
// measuring program finds them the same way. A click on the arrows only writes
// the static's text: group 2's caption for the upper half, group 1's for the
// lower.
//   bench_bare_window.exe   (no arguments; closes on WM_CLOSE)
#include <windows.h>
// (needs the types of windows.h, included first)
#include <commctrl.h>

#include <string>

#include "cooling/testdata/expected_groups.h"
#include "win32/platform/control_ids.h"
#include "win32/window/calculator_layout.h"

namespace {

// Builds the form by hand from one set of globals, then runs an ordinary message loop. The entry
// point registers three window classes, creates the form hidden, reads its DPI and makes the font,
// and only then creates the controls, because each of them is scaled by that DPI and given that
// font. The texts go in next, into the controls and into the cell array that the panel draws from
// whenever it is painted. After that the window procedures work alone: a click on the arrows
// reaches the static through its stored handle, and destroying the form ends the loop.
constexpr wchar_t kFormClass[] = L"BareBenchForm";
constexpr wchar_t kPanelClass[] = L"BareBenchPanel";
constexpr wchar_t kArrowsClass[] = L"BareBenchArrows";
constexpr int kCols = 2, kRows = 7, kColWidth = 150, kRowHeight = 24;

// 96 makes Scale return its argument unchanged; the real value is known only once the form exists.
UINT g_dpi = 96;
HFONT g_font = nullptr;
HWND g_label3 = nullptr;
// Indexed by column, then row. Only rows 1 to 5 are filled, so rows 0 and 6 are drawn empty.
std::wstring g_cells[kCols][kRows];

// The length -1 makes both calls count the terminating null: "abc" gives n = 4 and a string of 3,
// and the second call writes its null over the string's own terminator. A failed conversion (n =
// 0) or an empty text gives an empty string.
std::wstring Widen(const char* text) {
  const int n = MultiByteToWideChar(CP_UTF8, 0, text, -1, nullptr, 0);
  std::wstring out(n > 0 ? n - 1 : 0, L'\0');
  if (n > 1) MultiByteToWideChar(CP_UTF8, 0, text, -1, out.data(), n);
  return out;
}

// MulDiv rounds to the nearest pixel: at 120 DPI, 11 becomes 13.75 and so 14.
int Scale(int value) { return MulDiv(value, static_cast<int>(g_dpi), 96); }

HWND Child(HWND parent, DWORD ex_style, const wchar_t* cls, const wchar_t* text, DWORD style,
           const win32::Rect96& r, int id) {
  // For a child window the menu argument carries the control ID. The rectangle is in 96-DPI units
  // and is scaled here, so callers must not scale it first.
  HWND window = CreateWindowExW(ex_style, cls, text, WS_CHILD | WS_VISIBLE | style, Scale(r.left),
                                Scale(r.top), Scale(r.width), Scale(r.height), parent,
                                reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
                                GetModuleHandleW(nullptr), nullptr);
  SendMessageW(window, WM_SETFONT, reinterpret_cast<WPARAM>(g_font), FALSE);
  return window;
}

HWND LabeledEdit(HWND parent, const win32::EditLayout& layout, int id) {
  const win32::Rect96& e = layout.bounds;
  // The label ends 3 units above the edit: with the edit's top at 100 and a label 13 high, it
  // spans 84 to 97.
  const win32::Rect96 label{e.left, e.top - 3 - layout.label_size.cy, layout.label_size.cx,
                            layout.label_size.cy};
  Child(parent, 0, L"STATIC", layout.label, SS_LEFT | SS_NOPREFIX, label, -1);
  return Child(parent, WS_EX_CLIENTEDGE, L"EDIT", L"", WS_TABSTOP | ES_AUTOHSCROLL | ES_LEFT, e,
               id);
}

void PaintPanel(HWND window) {
  PAINTSTRUCT ps;
  HDC dc = BeginPaint(window, &ps);
  RECT client;
  GetClientRect(window, &client);
  FillRect(dc, &client, GetSysColorBrush(COLOR_WINDOW));
  HGDIOBJ old_font = SelectObject(dc, g_font);
  SetBkMode(dc, TRANSPARENT);
  for (int col = 0; col < kCols; ++col) {
    for (int row = 0; row < kRows; ++row) {
      // Edges are scaled, not widths, so neighbouring cells meet exactly. At 120 DPI the columns
      // run 0 to 188 and 188 to 375; a width scaled by itself would give 376.
      RECT cell{Scale(col * kColWidth), Scale(row * kRowHeight), Scale((col + 1) * kColWidth),
                Scale((row + 1) * kRowHeight)};
      if (col == 0 || row == 0) {
        FillRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
        DrawEdge(dc, &cell, BDR_RAISEDINNER, BF_RECT);
      } else {
        FrameRect(dc, &cell, GetSysColorBrush(COLOR_BTNFACE));
      }
      RECT text = cell;
      InflateRect(&text, -Scale(2), 0);
      DrawTextW(dc, g_cells[col][row].c_str(), -1, &text,
                DT_SINGLELINE | DT_VCENTER | DT_LEFT | DT_NOPREFIX | DT_END_ELLIPSIS);
    }
  }
  // The font is shared with the controls, so it must leave the DC before the DC is released.
  SelectObject(dc, old_font);
  EndPaint(window, &ps);
}

LRESULT CALLBACK PanelProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_PAINT) {
    PaintPanel(window);
    return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

LRESULT CALLBACK ArrowsProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_PAINT: {
      PAINTSTRUCT ps;
      HDC dc = BeginPaint(window, &ps);
      RECT client;
      GetClientRect(window, &client);
      RECT up = client, down = client;
      // The halves share one edge; an odd height gives the lower one the extra pixel, 21 splitting
      // into 10 and 11.
      up.bottom = down.top = client.bottom / 2;
      DrawFrameControl(dc, &up, DFC_SCROLL, DFCS_SCROLLUP);
      DrawFrameControl(dc, &down, DFC_SCROLL, DFCS_SCROLLDOWN);
      EndPaint(window, &ps);
      return 0;
    }
    case WM_LBUTTONDOWN: {
      RECT client;
      GetClientRect(window, &client);
      // Splits at the same pixel as the painting: with a height of 21, y = 9 is upper and y = 10
      // lower. No position is kept, so a second click on the same half writes the same caption
      // again.
      const bool upper = static_cast<short>(HIWORD(lparam)) < client.bottom / 2;
      const auto& group = cooling::testdata::kWaterGroups[upper ? 1 : 0];
      SetWindowTextW(g_label3, Widen(group.caption).c_str());
      return 0;
    }
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

// WM_CLOSE falls through to DefWindowProcW, which destroys the window, so both ways of closing
// meet in WM_DESTROY, whose quit message ends the loop.
LRESULT CALLBACK FormProc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_COMMAND:
      if (LOWORD(wparam) == win32::kBitBtn1 && HIWORD(wparam) == BN_CLICKED) {
        DestroyWindow(window);
      }
      return 0;
    case WM_DESTROY:
      PostQuitMessage(0);
      return 0;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

void Register(const wchar_t* name, WNDPROC proc, int brush) {
  WNDCLASSEXW window_class{sizeof(window_class)};
  window_class.lpfnWndProc = proc;
  window_class.hInstance = GetModuleHandleW(nullptr);
  window_class.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
  window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  // A system colour stands in for a brush as its index plus one, which keeps colour 0 distinct
  // from no brush.
  window_class.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(brush + 1));
  window_class.lpszClassName = name;
  RegisterClassExW(&window_class);
}

}  // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) {
  INITCOMMONCONTROLSEX controls{sizeof(controls)};
  controls.dwICC = ICC_STANDARD_CLASSES;
  InitCommonControlsEx(&controls);
  Register(kFormClass, &FormProc, COLOR_BTNFACE);
  Register(kPanelClass, &PanelProc, COLOR_WINDOW);
  Register(kArrowsClass, &ArrowsProc, COLOR_BTNFACE);

  const win32::CalculatorLayout& layout = win32::kCalculatorLayout;
  const win32::Rect96& outer = layout.outer;
  // Created without WS_VISIBLE, and with unscaled sizes because the DPI is asked of the window
  // itself.
  HWND form =
      CreateWindowExW(WS_EX_CONTROLPARENT, kFormClass, L"Bare window",
                      WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, outer.left, outer.top, outer.width,
                      outer.height, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
  if (!form) return 1;
  g_dpi = GetDpiForWindow(form);
  if (g_dpi == 0) g_dpi = 96;
  // A negative height asks for the character height, without internal leading.
  g_font = CreateFontW(-Scale(11), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, RUSSIAN_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                       DEFAULT_PITCH | FF_SWISS, L"MS Sans Serif");
  if (g_dpi != 96) {
    SetWindowPos(form, nullptr, Scale(outer.left), Scale(outer.top), Scale(outer.width),
                 Scale(outer.height), SWP_NOZORDER | SWP_NOACTIVATE);
  }

  // The order of creation is also the Tab order.
  HWND close = Child(form, 0, L"BUTTON", L"&Close", WS_TABSTOP | BS_PUSHBUTTON, layout.close_button,
                     win32::kBitBtn1);
  Child(form, 0, L"BUTTON", layout.calculate_caption, WS_TABSTOP | BS_PUSHBUTTON,
        layout.calculate_button, win32::kButton1);
  HWND power = LabeledEdit(form, layout.power, win32::kLabeledEdit1);
  HWND drop = LabeledEdit(form, layout.drop, win32::kLabeledEdit2);
  Child(form, WS_EX_CLIENTEDGE, kPanelClass, L"", WS_TABSTOP, layout.grid, win32::kStringGrid1);
  g_label3 = Child(form, 0, L"STATIC", layout.group_label_caption, SS_LEFT | SS_NOPREFIX,
                   layout.group_label, win32::kLabel3);
  HWND spin = Child(form, WS_EX_CLIENTEDGE, L"EDIT", L"1",
                    WS_TABSTOP | WS_CLIPCHILDREN | ES_AUTOHSCROLL, layout.spin, win32::kSpinEdit3);
  // Measured inside the edit's border, because the arrows are its child and are placed in its
  // client area.
  RECT spin_client;
  GetClientRect(spin, &spin_client);
  const int arrows_width = Scale(15);
  // Made without Child, which would scale these pixel sizes a second time.
  CreateWindowExW(0, kArrowsClass, L"", WS_CHILD | WS_VISIBLE, spin_client.right - arrows_width, 0,
                  arrows_width, spin_client.bottom, spin,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(win32::kSpinEdit3Buttons)),
                  GetModuleHandleW(nullptr), nullptr);
  HWND actual = LabeledEdit(form, layout.actual_power, win32::kLabeledEdit3);

  // What brinapp's FormActivate fills in before the first paint.
  const auto& group = cooling::testdata::kWaterGroups[0];
  SetWindowTextW(power, L"1000");
  SetWindowTextW(drop, L"10");
  for (int row = 1; row <= 5; ++row) {
    g_cells[0][row] = win32::kRowCaptions[row - 1];
    g_cells[1][row] = Widen(group.rows[row - 1]);
  }
  SetWindowTextW(g_label3, Widen(group.caption).c_str());
  SetWindowTextW(actual, Widen(group.actual_power).c_str());

  ShowWindow(form, SW_SHOW);
  SetForegroundWindow(form);
  SetActiveWindow(form);
  // Follows the activation, during which DefWindowProcW gives the focus to the form itself.
  SetFocus(close);
  UpdateWindow(form);

  MSG message;
  // Stops at WM_QUIT (0) and also at an error (-1).
  while (GetMessageW(&message, nullptr, 0, 0) > 0) {
    // Handles Tab and the other dialog keys; a message it has taken is already dispatched and must
    // not be dispatched again.
    if (IsDialogMessageW(form, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // WM_SETFONT does not hand over ownership, so the font is deleted here, after the loop in which
  // the controls use it.
  DeleteObject(g_font);
  return 0;
}
