/*
 * Makes the report in two steps: ReportTableOf calculates every group into a table of texts, and
 * ReportCsv joins those texts into bytes. Numbers take their decimal separator in the first step,
 * while the delimiter comes in only with the second, so the caller has to keep the two matching.
 */
#include "batch/report_csv.h"

#include <cstddef>

#include "batch/csv_writer.h"
#include "batch/result_fields.h"

namespace coolcalc {

char ReportDelimiter(std::string_view decimal_separator) {
  return decimal_separator == "," ? ';' : ',';
}

ReportTable ReportTableOf(const cooling::CoolingModel& model, std::string read_power,
                          std::string read_drop, ReportCaptions captions) {
  ReportTable table;
  table.captions = std::move(captions);
  table.read_power = std::move(read_power);
  table.read_drop = std::move(read_drop);
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    // Groups count from 1 and rows from 0: group 6 goes to rows[5].
    CalculateGroup(model, group, table.rows[static_cast<std::size_t>(group - 1)]);
  }
  return table;
}

std::string ReportCsv(const ReportTable& table, char delimiter) {
  std::string bytes;
  StringAppender out{bytes};
  std::vector<std::string_view> headings{table.captions.power, table.captions.drop, "Номер группы"};
  for (const std::string& heading : table.captions.headings) headings.push_back(heading);
  headings.push_back("Ошибка");
  for (std::size_t i = 0; i < headings.size(); ++i) {
    if (i > 0) out.Append(delimiter);
    AppendCsvField(out, headings[i], delimiter);
  }
  out.Append("\r\n");
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    AppendCsvField(out, table.read_power, delimiter);
    out.Append(delimiter);
    AppendCsvField(out, table.read_drop, delimiter);
    out.Append(delimiter);
    out.Append(std::to_string(group));
    out.Append(delimiter);
    // Writes a delimiter after each of the seven texts, published or not, so a faulted group's
    // message still lands in the last column.
    AppendResultFields(out, table.rows[static_cast<std::size_t>(group - 1)], delimiter);
    out.Append("\r\n");
  }
  return bytes;
}

}  // namespace coolcalc
