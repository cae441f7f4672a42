#include "apps/coolcalc/coolcalc.h"

#include <new>

#include "apps/coolcalc/csv_delimiter.h"
#include "apps/coolcalc/csv_reader.h"
#include "apps/coolcalc/csv_writer.h"
#include "apps/coolcalc/options.h"
#include "apps/coolcalc/result_fields.h"
#include "apps/coolcalc/row_calculation.h"
#include "cooling/group_table.h"
#include "numeric/format_number.h"

#ifndef COOLCALC_VERSION
#error "COOLCALC_VERSION is set by the build"
#endif

namespace coolcalc {
namespace {

constexpr std::string_view kUsage =
    "Usage: coolcalc --circuit water|second --power P --drop D [--group N|all]"
    " [--decimal-comma]\n"
    "       coolcalc --circuit water|second [--decimal-comma] < objects.csv > results.csv\n";

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void Print(Output& out, std::string_view text) { out.Write(text.data(), text.size()); }

int FirstGroup(int group) { return group == kAllGroups ? 1 : group; }
int LastGroup(int group) { return group == kAllGroups ? cooling::GroupCount : group; }

// One object: a line per group, fields separated by tabs. A faulted row has all
// eight fields, the ones never published empty.
void WriteTable(const Options& options, OutputBuffer& out) {
  const ObjectInputs inputs = ReadInputs(options.power, options.drop);
  GroupRow row;
  for (int group = FirstGroup(options.group); group <= LastGroup(options.group); ++group) {
    CalculateGroup(options.circuit, inputs, group, row);
    const int fields = row.fault.empty() ? row.published : GroupRow::kTexts;
    for (int i = 0; i < fields; ++i) {
      if (i > 0) out.Append('\t');
      if (i < row.published) out.Append(row.texts[static_cast<std::size_t>(i)]);
    }
    if (!row.fault.empty()) {
      out.Append('\t');
      out.Append(row.fault);
    }
    out.Append('\n');
  }
}

struct Columns {
  std::size_t power, drop, group;
};

Columns FindColumns(const CsvReader& header) {
  constexpr std::size_t kMissing = static_cast<std::size_t>(-1);
  Columns columns{kMissing, kMissing, kMissing};
  for (std::size_t i = 0; i < header.FieldCount(); ++i) {
    const std::string_view name = header.Field(i);
    std::size_t* column = name == "power"   ? &columns.power
                          : name == "drop"  ? &columns.drop
                          : name == "group" ? &columns.group
                                            : nullptr;
    if (!column) continue;
    if (*column != kMissing) {
      throw CsvError(header.FieldLine(i), i + 1, "a second '" + std::string(name) + "' column");
    }
    *column = i;
  }
  for (const auto& [column, name] : {std::pair{columns.power, "power"},
                                     std::pair{columns.drop, "drop"},
                                     std::pair{columns.group, "group"}}) {
    if (column == kMissing) {
      throw CsvError(header.Line(), 0, std::string("the header has no '") + name + "' column");
    }
  }
  return columns;
}

// The column names a header is recognised by; the input's separator is the one
// under which it holds the most of them.
constexpr std::string_view kInputColumns[] = {"power", "drop", "group"};

void WriteCsv(const Options& options, Input& in, OutputBuffer& out) {
  std::string head = ReadFirstRecord(in);
  const FoundDelimiter found = FindDelimiter(head, kInputColumns);
  if (found.line == 0) return;  // no header, no objects: nothing to write
  if (found.delimiter == 0) {
    throw CsvError(found.line, 0,
                   "the header has no 'power', 'drop' or 'group' column with ',', ';' or a tab "
                   "between its fields");
  }
  PrefixedInput input(std::move(head), in);
  CsvReader reader(input, found.delimiter);
  if (!reader.Next()) return;
  // The output's separator is the output convention's, whatever the input's.
  const char delimiter = options.decimal_comma ? ';' : ',';

  const Columns columns = FindColumns(reader);
  const std::size_t width = reader.FieldCount();
  const std::string_view line_end = reader.EndedWithCrLf() ? "\r\n" : "\n";
  if (reader.HadByteOrderMark()) out.Append(kByteOrderMark);
  for (std::size_t i = 0; i < width; ++i) {
    AppendCsvField(out, reader.Field(i), delimiter);
    out.Append(delimiter);
  }
  for (std::size_t i = 0; i < std::size(kResultColumns); ++i) {
    if (i > 0) out.Append(delimiter);
    out.Append(kResultColumns[i]);
  }
  out.Append(line_end);

  std::string passed_through;
  GroupRow row;
  while (reader.Next()) {
    const std::size_t count = reader.FieldCount();
    if (count < width) {
      throw CsvError(reader.Line(), count + 1,
                     "too few fields: " + std::to_string(count) + " where the header has " +
                         std::to_string(width));
    }
    if (count > width) {
      throw CsvError(reader.FieldLine(width), width + 1,
                     "more fields than the header's " + std::to_string(width));
    }
    const int group = ParseGroup(reader.Field(columns.group));
    if (group == kNoGroup) {
      throw CsvError(reader.FieldLine(columns.group), columns.group + 1,
                     "group must be 1 to 6 or all");
    }
    passed_through.clear();
    for (std::size_t i = 0; i < width; ++i) {
      AppendCsvField(passed_through, reader.Field(i), delimiter);
      passed_through.push_back(delimiter);
    }
    const ObjectInputs inputs = ReadInputs(reader.Field(columns.power), reader.Field(columns.drop));
    for (int g = FirstGroup(group); g <= LastGroup(group); ++g) {
      CalculateGroup(options.circuit, inputs, g, row);
      out.Append(passed_through);
      AppendResultFields(out, row, delimiter);
      out.Append(line_end);
    }
  }
}

// Writes what is buffered, after an error; a second failure is only reported.
void FlushAfterError(OutputBuffer& out, Output& err) {
  try {
    out.Flush();
  } catch (const IoError& fault) {
    Print(err, "coolcalc: " + std::string(fault.what()) + "\n");
  }
}

}  // namespace

std::string HelpText() {
  std::string text(kUsage);
  text +=
      "\n"
      "Sizes the cooling circuit of a diesel engine, exactly as the calculator windows\n"
      "do: from the object's nominal power (kW), the temperature drop across the diesel\n"
      "(degrees C) and a load group, the actual power and five results.\n"
      "\n"
      "Options:\n"
      "  --circuit water|second  water: the water circuit (a quarter of the power, as\n"
      "                          brinapp); second: the second circuit (as tarlapp)\n"
      "  --power P               nominal power of one object, kW\n"
      "  --drop D                temperature drop across the diesel, degrees C\n"
      "  --group N|all           load group 1 to 6, or all six (the default)\n"
      "  --decimal-comma         write numbers with \",\" and separate the CSV written\n"
      "                          with \";\" (the input's separator is found by itself)\n"
      "  -h, --help              show this help and exit\n"
      "  --version               show the version and exit\n"
      "\n"
      "Numbers are read as the windows read them: the digits are kept, the first other\n"
      "character is the decimal mark and later ones are skipped (\"12,5\" and \"12.5\" are\n"
      "12.5, \"1 000\" is 1, \"1e3\" is 1.3). Results have 15 significant digits.\n"
      "\n"
      "Load groups, with the caption as it is written:\n";
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    text += "  " + std::to_string(group) + "  " + cooling::GroupCaption(group) + "\n";
  }
  text +=
      "\n"
      "One object (--power and --drop): a line per group, fields separated by tabs:\n"
      "the caption, the actual power, then the results as the window's rows name them:\n"
      "  \"Поток воды через двигатель\" (flow through the engine)\n"
      "  \"Время двигателя\"            (engine time, x1000)\n"
      "  \"Коэффициент kl=\", \"Коэффициент kn=\" (x1000), \"Коэффициент kx=\"\n"
      "A calculation fault ends the line with an eighth field, the fault's text; the\n"
      "results it left uncalculated are empty. Example:\n"
      "  $ coolcalc --circuit water --power 1000 --drop 10 --group 1\n"
      "  50 % Группа № 1\t500\t12.5\t335.2\t0.00583090379008746\t9.77259475218659\t"
      "1.7667638483965\n"
      "  $ coolcalc --circuit water --power 1000 --drop 0 --group 1\n"
      "  50 % Группа № 1\t500\t\t\t\t\t\tFloating point division by zero.\n"
      "\n"
      "A CSV list (no --power or --drop): read from standard input, a header row naming\n"
      "the columns power, drop and group (1 to 6, or all for six rows) in any order;\n"
      "other columns are copied through. Written to standard output as it is read:\n"
      "the input's columns, then caption, actual_power, engine_flow, engine_time, kl,\n"
      "kn, kx and fault. A faulted row keeps what was calculated before the fault and\n"
      "has the fault's text (or the reader's, for a number it cannot convert) in fault.\n"
      "The input's fields may be separated by \",\", \";\" or a tab: the header tells\n"
      "which (the one under which it names the columns). The output's are \",\", or\n"
      "\";\" with --decimal-comma, whatever the input's; numbers are read in either\n"
      "convention. Fields are quoted as in RFC 4180 where needed; CRLF line ends are\n"
      "kept.\n"
      "\n"
      "Exit status: 0 done, faults in a calculation included; 1 the input could not be\n"
      "read or the output written; 2 a usage error or bad CSV (a missing column, a bad\n"
      "group, a malformed line), reported with its line and column after the rows\n"
      "before it have been written.\n";
  return text;
}

int Main(std::span<const char* const> args, Input& in, Output& out, Output& err) {
  Options options;
  try {
    options = ParseOptions(args);
  } catch (const UsageError& fault) {
    Print(err, "coolcalc: " + std::string(fault.what()) + "\n");
    Print(err, kUsage);
    Print(err, "Try 'coolcalc --help' for more information.\n");
    return 2;
  }
  if (options.action == Options::Action::kHelp) {
    Print(out, HelpText());
    return 0;
  }
  if (options.action == Options::Action::kVersion) {
    Print(out, "coolcalc " COOLCALC_VERSION "\n");
    return 0;
  }

  numeric::SetDecimalSeparator(options.decimal_comma ? "," : ".");
  OutputBuffer buffer(out);
  try {
    if (options.single_object) {
      WriteTable(options, buffer);
    } else {
      WriteCsv(options, in, buffer);
    }
    buffer.Flush();
    return 0;
  } catch (const CsvError& fault) {
    FlushAfterError(buffer, err);
    std::string message = "coolcalc: line " + std::to_string(fault.line);
    if (fault.column != 0) message += ", column " + std::to_string(fault.column);
    Print(err, message + ": " + fault.what() + "\n");
    return 2;
  } catch (const IoError& fault) {
    // A failed read: what was calculated before it is still written.
    FlushAfterError(buffer, err);
    Print(err, "coolcalc: " + std::string(fault.what()) + "\n");
    return 1;
  } catch (const std::bad_alloc&) {
    FlushAfterError(buffer, err);
    Print(err, "coolcalc: out of memory\n");
    return 1;
  }
}

}  // namespace coolcalc
