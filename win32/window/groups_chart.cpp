/*
 * Draws two bar charts, one above the other, for the flow and the kn of the load groups, and hosts
 * them in a child window. Paint prepares an off-screen bitmap and calls PaintGroupsChart, which
 * splits the area and hands each half to PaintPanel; that one scales, draws the bars and writes
 * the table's own cell texts beside them through DrawFitted. SetGroups and SetFont store their
 * input and invalidate, so the drawing follows with the next WM_PAINT. Proc ties the window to its
 * object from WM_NCCREATE to WM_NCDESTROY.
 */
#include "win32/window/groups_chart.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "win32/platform/application.h"
#include "win32/platform/fault.h"
#include "win32/window/calculator_layout.h"

namespace win32 {
namespace {

struct Series {
  int column;  // the table column whose texts are written on the bars
  std::optional<double> GroupFigures::*value;
  COLORREF color;
};

// Column 0 is the actual power, so columns 1 and 4 are result rows 1 and 4, the rows the two
// figures belong to.
const Series kSeries[2] = {
    {1, &GroupFigures::flow, RGB(70, 120, 180)},
    {4, &GroupFigures::kn, RGB(205, 120, 50)},
};

int Round(double value) { return static_cast<int>(std::lround(value)); }

SIZE TextSize(HDC dc, const std::wstring& text) {
  SIZE size{0, 0};
  GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
  return size;
}

// Draws text centred horizontally on x with its top at y, shrunk (to 60 % at
// most) to fit width.
void DrawFitted(HDC dc, HFONT font, const std::wstring& text, double x, double y, double width) {
  SelectObject(dc, font);
  SIZE size = TextSize(dc, text);
  HFONT fitted = nullptr;
  if (size.cx > width && size.cx > 0) {
    // Text 100 wide in a width of 80 is scaled by 0.8; in a width of 50 the factor stops at 0.6
    // and the text still overhangs.
    const double scale = std::max(0.6, width / size.cx);
    LOGFONTW shape{};
    GetObjectW(font, sizeof(shape), &shape);
    // Height -12 at 0.75 becomes -9. The limit of -1 keeps rounding from reaching 0, which GDI
    // takes as a request for its default height.
    shape.lfHeight = std::min(-1, Round(shape.lfHeight * scale));
    shape.lfWidth = 0;
    fitted = CreateFontIndirectW(&shape);
    if (fitted) {
      SelectObject(dc, fitted);
      size = TextSize(dc, text);
    }
  }
  TextOutW(dc, Round(x - size.cx / 2.0), Round(y), text.c_str(), static_cast<int>(text.size()));
  SelectObject(dc, font);
  if (fitted) DeleteObject(fitted);
}

void Line(HDC dc, double x1, double y1, double x2, double y2) {
  MoveToEx(dc, Round(x1), Round(y1), nullptr);
  LineTo(dc, Round(x2), Round(y2));
}

void PaintPanel(HDC dc, const RECT& rect, HFONT font, const AllGroups& groups, const Series& series,
                const wchar_t* title) {
  SelectObject(dc, font);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const double line = metrics.tmHeight;
  const double pad = std::round(line * 0.3);
  SetTextColor(dc, RGB(0, 0, 0));
  TextOutW(dc, Round(rect.left + pad), rect.top, title, lstrlenW(title));

  // Both start at 0, so zero is always within the scale and the base line inside the plot.
  double highest = 0, lowest = 0;
  for (const GroupFigures& group : groups) {
    // Infinite and NaN values are left out, since one would spoil the scale for the other bars.
    if (const auto& value = group.*series.value; value && std::isfinite(*value)) {
      highest = std::max(highest, *value);
      lowest = std::min(lowest, *value);
    }
  }
  // Plot area: below the title, above the group numbers, with a line of room for
  // the value texts above the bars, and below them only where a bar goes down
  // (otherwise just room for a gap's mark on the base line).
  const double top = rect.top + line + pad + line;
  const double bottom = rect.bottom - line - pad - (lowest < 0 ? line : std::round(line * 0.5));
  if (bottom <= top) return;
  const double span = highest - lowest;
  // With highest 30, lowest -10 and 100 pixels from top to bottom, the base line lies 75 down: 75
  // pixels for the bar of 30, 25 for that of -10. When every value is 0 or missing, span is 0 and
  // the base line goes to the bottom, which avoids dividing by zero.
  const double base =
      span > 0 ? std::round(top + (bottom - top) * highest / span) : std::round(bottom);
  const double slot = (rect.right - rect.left - 2 * pad) / static_cast<double>(groups.size());
  const double bar_width = std::round(slot * 0.5);

  HPEN grey = CreatePen(PS_SOLID, 1, RGB(128, 128, 128));
  HGDIOBJ old_pen = SelectObject(dc, grey);
  Line(dc, rect.left + pad, base, rect.right - pad, base);
  SelectObject(dc, old_pen);
  DeleteObject(grey);
  HPEN red = CreatePen(PS_SOLID, std::max(1, Round(line * 0.12)), RGB(200, 30, 30));
  HBRUSH fill = CreateSolidBrush(series.color);
  for (std::size_t i = 0; i < groups.size(); ++i) {
    const GroupFigures& group = groups[i];
    const double centre = rect.left + pad + slot * (static_cast<double>(i) + 0.5);
    DrawFitted(dc, font, L"№ " + std::to_wstring(i + 1), centre, rect.bottom - line, slot);
    const auto& value = group.*series.value;
    if (!value || !std::isfinite(*value)) {
      // A gap with a mark: the calculation stopped before this value.
      const double arm = std::round(line * 0.35);
      old_pen = SelectObject(dc, red);
      Line(dc, centre - arm, base - arm, centre + arm, base + arm);
      Line(dc, centre - arm, base + arm, centre + arm, base - arm);
      SelectObject(dc, old_pen);
      continue;
    }
    const double height = span > 0 ? std::round((bottom - top) * std::abs(*value) / span) : 0;
    const int left = Round(centre - bar_width / 2);
    const int bar_top = Round(*value >= 0 ? base - height : base);
    const RECT bar{left, bar_top, left + Round(bar_width), bar_top + Round(height)};
    FillRect(dc, &bar, fill);
    const double text_top = *value >= 0 ? bar.top - line : bar.bottom;
    // The text is the table's cell, not the double formatted anew, so chart and table show the
    // same digits.
    DrawFitted(dc, font, CellText(group, series.column), centre, text_top, slot - pad);
  }
  DeleteObject(fill);
  DeleteObject(red);
}

}  // namespace

void PaintGroupsChart(HDC dc, const RECT& rect, HFONT font, const AllGroups& groups) {
  // RestoreDC at the end undoes the font, background mode and alignment set here and the text
  // colour set in the panels.
  const int saved = SaveDC(dc);
  const HGDIOBJ font_object = font ? static_cast<HGDIOBJ>(font) : GetStockObject(DEFAULT_GUI_FONT);
  font = static_cast<HFONT>(font_object);
  SelectObject(dc, font);
  SetBkMode(dc, TRANSPARENT);
  SetTextAlign(dc, TA_TOP | TA_LEFT);
  TEXTMETRICW metrics{};
  GetTextMetricsW(dc, &metrics);
  const int gap = Round(metrics.tmHeight * 0.5);
  // Integer division can leave one row unused: height 201 and gap 8 give two halves of 96, 200 in
  // all.
  const int half = (rect.bottom - rect.top - gap) / 2;
  const RECT first{rect.left, rect.top, rect.right, rect.top + half};
  const RECT second{rect.left, rect.top + half + gap, rect.right, rect.top + 2 * half + gap};
  PaintPanel(dc, first, font, groups, kSeries[0], kRowCaptions[0]);
  PaintPanel(dc, second, font, groups, kSeries[1], kRowCaptions[3]);
  RestoreDC(dc, saved);
}

void GroupsChart::Create(HWND parent, int id) {
  WNDCLASSEXW existing{sizeof(existing)};
  if (!GetClassInfoExW(Application::Instance(), kClassName, &existing)) {
    WNDCLASSEXW window_class{sizeof(window_class)};
    window_class.lpfnWndProc = &GroupsChart::Proc;
    window_class.hInstance = Application::Instance();
    window_class.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    window_class.lpszClassName = kClassName;
    RegisterClassExW(&window_class);
  }
  // The object travels as the creation parameter, and Proc stores the handle during WM_NCCREATE,
  // so the return value is not needed. The window starts with no size and shows nothing until it
  // is given one.
  CreateWindowExW(0, kClassName, L"", WS_CHILD | WS_VISIBLE, 0, 0, 0, 0, parent,
                  reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), Application::Instance(), this);
}

void GroupsChart::SetFont(HFONT font) {
  // Only the handle is kept, so the font must live as long as the chart may paint with it.
  font_ = font;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void GroupsChart::SetGroups(const AllGroups& groups) {
  groups_ = groups;
  if (hwnd_) InvalidateRect(hwnd_, nullptr, FALSE);
}

void GroupsChart::Paint() {
  PAINTSTRUCT ps;
  const HDC dc = BeginPaint(hwnd_, &ps);
  RECT client;
  GetClientRect(hwnd_, &client);
  if (dc && client.right > 0 && client.bottom > 0) {
    // Into a bitmap of the whole client area, then onto the window at once.
    const HDC memory = CreateCompatibleDC(dc);
    const HBITMAP bitmap = CreateCompatibleBitmap(dc, client.right, client.bottom);
    const HDC target = memory && bitmap ? memory : dc;
    const HGDIOBJ old = memory && bitmap ? SelectObject(memory, bitmap) : nullptr;
    FillRect(target, &client, static_cast<HBRUSH>(GetStockObject(WHITE_BRUSH)));
    PaintGroupsChart(target, client, font_, groups_);
    if (target == memory) {
      BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
      // Puts the first bitmap back, as a bitmap still selected cannot be deleted.
      SelectObject(memory, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
  }
  EndPaint(hwnd_, &ps);
}

LRESULT CALLBACK GroupsChart::Proc(HWND window, UINT message, WPARAM wparam, LPARAM lparam) {
  if (message == WM_NCCREATE) {
    auto* self =
        static_cast<GroupsChart*>(reinterpret_cast<CREATESTRUCTW*>(lparam)->lpCreateParams);
    self->hwnd_ = window;
    SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
  }
  auto* self = reinterpret_cast<GroupsChart*>(GetWindowLongPtrW(window, GWLP_USERDATA));
  // Messages that arrive before WM_NCCREATE or after WM_NCDESTROY find no object and get the
  // default handling.
  if (!self) return DefWindowProcW(window, message, wparam, lparam);
  switch (message) {
    case WM_ERASEBKGND:
      return 1;  // the paint covers every pixel
    case WM_PAINT: {
      bool painted = false;
      Guard(window, [&] {
        self->Paint();
        painted = true;
      });
      // A faulted paint may not have validated the window; left invalid, it would be sent WM_PAINT
      // again and again.
      if (!painted) ValidateRect(window, nullptr);
      return 0;
    }
    case WM_SIZE:
      InvalidateRect(window, nullptr, FALSE);
      return 0;
    case WM_NCDESTROY:
      // With the handle cleared, later SetFont and SetGroups calls only store their values.
      self->hwnd_ = nullptr;
      SetWindowLongPtrW(window, GWLP_USERDATA, 0);
      break;
  }
  return DefWindowProcW(window, message, wparam, lparam);
}

}  // namespace win32
