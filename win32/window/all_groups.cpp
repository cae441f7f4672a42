/*
 * Recalculates every load group in its own copy of the model and gathers what the calculation
 * publishes into one record per group. The sink fills the caption and cells while Recalculate
 * runs, a caught exception fills the fault text, and CellText later reads the record column by
 * column.
 */
#include "win32/window/all_groups.h"

#include <exception>

#include "numeric/extended.h"
#include "win32/platform/control.h"
#include "win32/platform/fault.h"

namespace win32 {
namespace {

// Keeps what the model publishes for one group.
class RecordingSink : public cooling::ResultSink {
 public:
  explicit RecordingSink(GroupFigures& figures) : figures_(figures) {}
  void ShowGroupLabel(std::string_view text) override { figures_.caption = Widen(text); }
  void ShowActualPower(std::string_view text) override { figures_.cells.push_back(Widen(text)); }
  // The row number is ignored: a cell's index is its order of arrival, so the power must come
  // before rows 1 to 5.
  void ShowResult(int, std::string_view text) override { figures_.cells.push_back(Widen(text)); }

 private:
  GroupFigures& figures_;
};

}  // namespace

AllGroups ComputeAllGroups(const cooling::CoolingModel& model) {
  AllGroups groups;
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    GroupFigures& figures = groups[static_cast<std::size_t>(group - 1)];
    figures.cells.reserve(kGroupColumns);
    cooling::CoolingModel copy = model;
    RecordingSink sink(figures);
    try {
      copy.Recalculate(group, sink);
    } catch (const std::exception& fault) {
      figures.fault = FaultMessage(Widen(fault.what()));
    } catch (...) {
      figures.fault = FaultMessage(L"Unknown exception");
    }
    // A fault before the label was published leaves the caption empty.
    if (figures.caption.empty()) figures.caption = Widen(cooling::GroupCaption(group));
    // Row 1 is the second cell, row 4 the fifth.
    if (figures.cells.size() > 1) figures.flow = copy.EngineFlow;
    // Multiplied in Extended and turned into a double once, at the end.
    if (figures.cells.size() > 4) figures.kn = (numeric::Extended(copy.CoefKn) * 1000).ToDouble();
  }
  return groups;
}

std::wstring CellText(const GroupFigures& group, int column) {
  if (column < 0) return {};
  const auto at = static_cast<std::size_t>(column);
  if (at < group.cells.size()) return group.cells[at];
  if (at == group.cells.size()) return group.fault;
  return {};
}

}  // namespace win32
