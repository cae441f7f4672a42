// The calculation report's CSV, as both calculator windows write it (the Qt
// window's and the Windows one's, to the byte): UTF-8, CRLF line ends, a heading
// row (the window's captions), then per group the two inputs as they were typed
// when last read, the group's number, and the fields coolcalc writes for that
// group (result_fields.h): caption, actual power, the five results, the fault.
// Fields are separated by ";" when the decimal separator is "," and by ","
// otherwise (coolcalc's --decimal-comma), and quoted when they must be.
//
//   ReportTable table = ReportTableOf(model, "1000", "10", captions);  // water circuit
//   ReportCsv(table, ReportDelimiter("."))  starts with
//   Мощность объекта  КВТ номинал,Перепад температуры на дизеле С,Номер
//   группы,Группа,...,Ошибка\r\n 1000,10,1,50 % Группа №
//   1,500,12.5,335.2,0.00583090379008746,9.77259475218659,1.7667638483965,\r\n
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "batch/row_calculation.h"
#include "cooling/cooling_model.h"
#include "cooling/group_table.h"

namespace coolcalc {

// The headings the window gives the table: "Группа", the actual power's caption,
// the five row captions; and the captions of its two input edits.
struct ReportCaptions {
  std::string power, drop;
  std::vector<std::string> headings;
};

struct ReportTable {
  ReportCaptions captions;
  std::string read_power, read_drop;  // the texts the model's inputs were read from
  std::array<GroupRow, cooling::GroupCount> rows;
};

// ';' for a decimal comma, ',' for anything else.
char ReportDelimiter(std::string_view decimal_separator);

// The table for a window's model as it stands: every group calculated from the
// model's inputs with the decimal separator currently set in numeric/.
ReportTable ReportTableOf(const cooling::CoolingModel& model, std::string read_power,
                          std::string read_drop, ReportCaptions captions);

std::string ReportCsv(const ReportTable& table, char delimiter);

}  // namespace coolcalc
