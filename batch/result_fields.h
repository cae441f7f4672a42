// The fields coolcalc writes after an object's own columns, for one group: the
// caption, the actual power, the five results and the fault, each as a CSV field.
// The window's CSV report writes the same fields, so the two agree to the byte.
//
//   water circuit, power 1000, drop 10, group 5, delimiter ',':
//     100 % Группа № 5,1000,25,167.6,0.00583090379008746,4.88629737609329,1.7667638483965,
//   drop 0, group 1:
//     50 % Группа № 1,500,,,,,,Floating point division by zero.
#pragma once

#include <cstddef>
#include <string_view>

#include "batch/csv_writer.h"
#include "batch/row_calculation.h"

namespace coolcalc {

// The names of those columns in coolcalc's header.
inline constexpr std::string_view kResultColumns[GroupRow::kTexts + 1] = {
    "caption", "actual_power", "engine_flow", "engine_time", "kl", "kn", "kx", "fault"};

// The eight fields with the delimiter between them (none before or after); texts
// not published are empty.
template <typename Out>
void AppendResultFields(Out& out, const GroupRow& row, char delimiter) {
  for (int i = 0; i < GroupRow::kTexts; ++i) {
    if (i < row.published) AppendCsvField(out, row.texts[static_cast<std::size_t>(i)], delimiter);
    out.Append(delimiter);
  }
  AppendCsvField(out, row.fault, delimiter);
}

}  // namespace coolcalc
