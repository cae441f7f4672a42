// AllGroups: what the calculator window would show for each of the six load
// groups with the inputs its model holds, as the Qt window's "Все группы" takes
// it. Each group is recalculated in a copy of the model, so the window's own
// model and its controls are never touched.
//
// A group's cells are, in order, the actual power and result rows 1 to 5, in the
// display format and decimal separator of the moment. A group whose calculation
// faults keeps the cells published before the fault, and CellText gives the
// error box's text of the fault in its first missing cell and "" after it.
//
// Example: water circuit, defaults: groups[4].caption == L"100 % Группа № 5",
// CellText(groups[4], 0) == L"1000", CellText(groups[4], 4) == L"4.88629737609329"
// ("." the separator). With TempDrop 0: CellText(groups[0], 0) == L"500",
// CellText(groups[0], 1) == L"Floating point division by zero.", CellText(groups[0], 2) == L"".
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "cooling/cooling_model.h"
#include "cooling/group_table.h"

namespace win32 {

// Actual power and the five result rows.
inline constexpr int kGroupColumns = 6;

struct GroupFigures {
  std::wstring caption;             // L"50 % Группа № 1"
  std::vector<std::wstring> cells;  // the texts published, up to kGroupColumns
  std::wstring fault;               // the fault's message as the error box shows it, or L""
  std::optional<double> flow;       // flow through the engine, once row 1 was published
  std::optional<double> kn;         // kn as shown (x1000), once row 4 was published
};

using AllGroups = std::array<GroupFigures, cooling::GroupCount>;

AllGroups ComputeAllGroups(const cooling::CoolingModel& model);

// The text of column 0..kGroupColumns-1 as the table shows it.
std::wstring CellText(const GroupFigures& group, int column);

}  // namespace win32
