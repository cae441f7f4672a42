/*
 * Runs the model once for each group on a copy of its own, so the caller's model stays as it was,
 * and keeps the texts and numbers the run yields. RecordingSink appends texts in the order they
 * arrive, so a fault leaves the group's list short. CellText relies on that length to place the
 * fault's text.
 */
#include "window/all_groups.h"

#include <exception>

#include "numeric/extended.h"
#include "platform/fault.h"

namespace window {
namespace {

// Keeps what the model publishes for one group.
class RecordingSink : public cooling::ResultSink {
 public:
  explicit RecordingSink(GroupFigures& figures) : figures_(figures) {}
  void ShowGroupLabel(std::string_view text) override {
    figures_.caption = QString::fromUtf8(text);
  }
  void ShowActualPower(std::string_view text) override {
    figures_.cells << QString::fromUtf8(text);
  }
  void ShowResult(int, std::string_view text) override {
    // The row number is dropped: a cell lands in its column by order of arrival, the power first,
    // then the rows in turn.
    figures_.cells << QString::fromUtf8(text);
  }

 private:
  GroupFigures& figures_;
};

QString WhatOf(const std::exception_ptr& fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& error) {
    return QString::fromUtf8(error.what());
  } catch (...) {
    return QStringLiteral("Unknown exception");
  }
}

}  // namespace

AllGroups ComputeAllGroups(const cooling::CoolingModel& model) {
  AllGroups groups;
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    GroupFigures& figures = groups[group - 1];
    figures.cells.reserve(kGroupColumns);
    cooling::CoolingModel copy = model;
    RecordingSink sink(figures);
    try {
      copy.Recalculate(group, sink);
    } catch (...) {
      figures.fault = platform::FaultMessage(WhatOf(std::current_exception()));
    }
    if (figures.caption.isEmpty()) {
      figures.caption = QString::fromStdString(cooling::GroupCaption(group));
    }
    // Row 1 is the second cell, row 4 the fifth.
    if (figures.cells.size() > 1) figures.flow = copy.EngineFlow;
    // With fewer than five texts CoefKn may still hold the value copied from the model, not this
    // group's.
    if (figures.cells.size() > 4) figures.kn = (numeric::Extended(copy.CoefKn) * 1000).ToDouble();
  }
  return groups;
}

QString CellText(const GroupFigures& group, int column) {
  if (column < group.cells.size()) return group.cells[column];
  if (column == group.cells.size()) return group.fault;
  return QString();
}

}  // namespace window
