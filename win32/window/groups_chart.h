// GroupsChart: the flow through the engine and the coefficient kn of the six
// load groups as bars drawn with GDI, one panel each, every bar with its value
// written above it (below it when negative) exactly as the table shows it, as
// the Qt window's chart draws them. A group whose calculation faulted before the
// value is drawn as a gap with a red cross on the base line.
//
// PaintGroupsChart draws the picture into any DC; every size is taken from the
// font's metrics, so the window at 144 dpi draws it half as large again, as
// sharp. A child window of its own class ("TGroupsChart"), white, painted
// double-buffered.
// Example: water circuit, defaults: the flow panel's bars read 12.5 20 17.5 22.5 25 10
// (12,5 under a decimal comma).
#pragma once

#include <windows.h>

#include "win32/window/all_groups.h"

namespace win32 {

// Draws both panels into rect with font (the window's, at its density).
void PaintGroupsChart(HDC dc, const RECT& rect, HFONT font, const AllGroups& groups);

class GroupsChart {
 public:
  static constexpr wchar_t kClassName[] = L"TGroupsChart";

  GroupsChart() = default;
  GroupsChart(const GroupsChart&) = delete;
  GroupsChart& operator=(const GroupsChart&) = delete;

  void Create(HWND parent, int id);
  HWND hwnd() const { return hwnd_; }
  // The font every text is drawn with (the owner keeps it alive).
  void SetFont(HFONT font);
  void SetGroups(const AllGroups& groups);
  const AllGroups& groups() const { return groups_; }

 private:
  static LRESULT CALLBACK Proc(HWND, UINT, WPARAM, LPARAM);
  void Paint();

  HWND hwnd_ = nullptr;
  HFONT font_ = nullptr;
  AllGroups groups_;
};

}  // namespace win32
