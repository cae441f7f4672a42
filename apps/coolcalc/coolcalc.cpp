#include "apps/coolcalc/coolcalc.h"

#include <memory>
#include <new>
#include <optional>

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

// A CSV list, a few rows at a time: Begin reads the header and writes the
// output's, Rows works up to a number of the rows after it.
class CsvRun {
 public:
  CsvRun(const Options& options, Input& in, OutputBuffer& out,
         std::optional<Session::ListPart> part)
      : options_(options), in_(in), out_(out), part_(part) {}

  // False when there are no rows to work (no header, or nothing after it).
  bool Begin() {
    std::string head = ReadFirstRecord(in_);
    const FoundDelimiter found = FindDelimiter(head, kInputColumns);
    if (found.line == 0) return false;  // no header, no objects: nothing to write
    if (found.delimiter == 0) {
      throw CsvError(found.line, 0,
                     "the header has no 'power', 'drop' or 'group' column with ',', ';' or a "
                     "tab between its fields");
    }
    input_.emplace(std::move(head), in_);
    reader_.emplace(*input_, found.delimiter);
    CsvReader& reader = *reader_;
    if (!reader.Next()) return false;
    columns_ = FindColumns(reader);
    width_ = reader.FieldCount();
    line_end_ = reader.EndedWithCrLf() ? "\r\n" : "\n";
    if (part_) {  // a later part of a list: its lines are the list's, its header line is not written
      rows_line_ = reader.NextLine();
      line_shift_ = part_->first_line - rows_line_;  // modulo 2^64, as the lines it shifts
      return true;
    }
    if (reader.HadByteOrderMark()) out_.Append(kByteOrderMark);
    for (std::size_t i = 0; i < width_; ++i) {
      AppendCsvField(out_, reader.Field(i), delimiter_);
      out_.Append(delimiter_);
    }
    for (std::size_t i = 0; i < std::size(kResultColumns); ++i) {
      if (i > 0) out_.Append(delimiter_);
      out_.Append(kResultColumns[i]);
    }
    out_.Append(line_end_);
    return true;
  }

  // The list's line for a line of this run's input.
  std::size_t ListLine(std::size_t line) const { return line + line_shift_; }
  // The line feeds after the header's (a part's) or from the start (the list's).
  std::size_t LinesRead() const {
    if (!reader_) return 0;
    return reader_->NextLine() - rows_line_;
  }

  // Works up to rows more rows; false once the last one is written.
  bool Rows(std::size_t rows) {
    CsvReader& reader = *reader_;
    for (std::size_t done = 0; done < rows; ++done) {
      if (!reader.Next()) return false;
      const std::size_t count = reader.FieldCount();
      if (count < width_) {
        throw CsvError(reader.Line(), count + 1,
                       "too few fields: " + std::to_string(count) + " where the header has " +
                           std::to_string(width_));
      }
      if (count > width_) {
        throw CsvError(reader.FieldLine(width_), width_ + 1,
                       "more fields than the header's " + std::to_string(width_));
      }
      const int group = ParseGroup(reader.Field(columns_.group));
      if (group == kNoGroup) {
        throw CsvError(reader.FieldLine(columns_.group), columns_.group + 1,
                       "group must be 1 to 6 or all");
      }
      passed_through_.clear();
      for (std::size_t i = 0; i < width_; ++i) {
        AppendCsvField(passed_through_, reader.Field(i), delimiter_);
        passed_through_.push_back(delimiter_);
      }
      const ObjectInputs inputs =
          ReadInputs(reader.Field(columns_.power), reader.Field(columns_.drop));
      for (int g = FirstGroup(group); g <= LastGroup(group); ++g) {
        CalculateGroup(options_.circuit, inputs, g, row_);
        out_.Append(passed_through_);
        AppendResultFields(out_, row_, delimiter_);
        out_.Append(line_end_);
      }
    }
    return true;
  }

 private:
  const Options& options_;
  Input& in_;
  OutputBuffer& out_;
  // The output's separator is the output convention's, whatever the input's.
  const char delimiter_ = options_.decimal_comma ? ';' : ',';
  const std::optional<Session::ListPart> part_;
  std::size_t rows_line_ = 1;   // the input's line on which its rows start
  std::size_t line_shift_ = 0;  // from the input's lines to the list's
  std::optional<PrefixedInput> input_;
  std::optional<CsvReader> reader_;
  Columns columns_{};
  std::size_t width_ = 0;
  std::string_view line_end_;
  std::string passed_through_;
  GroupRow row_;
};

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

struct Session::State {
  State(std::span<const char* const> given, Input& input, Output& output, Output& errors,
        std::optional<ListPart> list_part)
      : args(given), in(input), out(output), err(errors), part(list_part) {}
  std::span<const char* const> args;
  Input& in;
  Output& out;
  Output& err;
  std::optional<ListPart> part;
  Options options;
  std::optional<OutputBuffer> buffer;
  std::optional<CsvRun> csv;
  bool finished = false;
  int status = 0;
};

Session::Session(std::span<const char* const> args, Input& in, Output& out, Output& err,
                 std::optional<ListPart> part)
    : state_(std::make_unique<State>(args, in, out, err, part)) {}

Session::~Session() = default;

int Session::status() const { return state_->status; }

std::size_t Session::LinesRead() const { return state_->csv ? state_->csv->LinesRead() : 0; }

bool Session::Step(std::size_t rows) {
  State& s = *state_;
  if (s.finished) return false;
  if (rows == 0) rows = 1;  // every step gets on
  const auto finish = [&s](int status) {
    s.finished = true;
    s.status = status;
    return false;
  };
  if (!s.buffer) {
    try {
      s.options = ParseOptions(s.args);
    } catch (const UsageError& fault) {
      Print(s.err, "coolcalc: " + std::string(fault.what()) + "\n");
      Print(s.err, kUsage);
      Print(s.err, "Try 'coolcalc --help' for more information.\n");
      return finish(2);
    }
    if (s.options.action == Options::Action::kHelp) {
      Print(s.out, HelpText());
      return finish(0);
    }
    if (s.options.action == Options::Action::kVersion) {
      Print(s.out, "coolcalc " COOLCALC_VERSION "\n");
      return finish(0);
    }
    numeric::SetDecimalSeparator(s.options.decimal_comma ? "," : ".");
    s.buffer.emplace(s.out);
  }
  OutputBuffer& buffer = *s.buffer;
  try {
    if (s.options.single_object) {
      WriteTable(s.options, buffer);
    } else if (!s.csv) {
      s.csv.emplace(s.options, s.in, buffer, s.part);
      if (s.csv->Begin() && s.csv->Rows(rows)) return true;
    } else if (s.csv->Rows(rows)) {
      return true;
    }
    buffer.Flush();
    return finish(0);
  } catch (const CsvError& fault) {
    FlushAfterError(buffer, s.err);
    const std::size_t line = s.csv ? s.csv->ListLine(fault.line) : fault.line;
    std::string message = "coolcalc: line " + std::to_string(line);
    if (fault.column != 0) message += ", column " + std::to_string(fault.column);
    Print(s.err, message + ": " + fault.what() + "\n");
    return finish(2);
  } catch (const IoError& fault) {
    // A failed read: what was calculated before it is still written.
    FlushAfterError(buffer, s.err);
    Print(s.err, "coolcalc: " + std::string(fault.what()) + "\n");
    return finish(1);
  } catch (const std::bad_alloc&) {
    FlushAfterError(buffer, s.err);
    Print(s.err, "coolcalc: out of memory\n");
    return finish(1);
  }
}

std::size_t HeaderSize(std::string_view text) {
  const FoundDelimiter found = FindDelimiter(text, kInputColumns);
  if (found.line == 0 || found.delimiter == 0) return 0;
  StringInput in{std::string(text)};
  CsvReader reader(in, found.delimiter, text.size());
  try {
    if (!reader.Next()) return 0;
  } catch (const CsvError&) {
    return 0;
  }
  const std::size_t size = reader.Offset();
  // A record the end of text ended may go on past it.
  return size > 0 && size <= text.size() && text[size - 1] == '\n' ? size : 0;
}

int Main(std::span<const char* const> args, Input& in, Output& out, Output& err) {
  Session session(args, in, out, err);
  while (session.Step(static_cast<std::size_t>(-1))) {
  }
  return session.status();
}

}  // namespace coolcalc
