#include "batch/list_session.h"

#include <new>
#include <string>
#include <utility>

#include "batch/csv_delimiter.h"
#include "batch/csv_reader.h"
#include "batch/csv_writer.h"
#include "batch/result_fields.h"
#include "batch/row_calculation.h"
#include "numeric/format_number.h"

namespace coolcalc {
namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

void Print(Output& out, std::string_view text) { out.Write(text.data(), text.size()); }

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
      throw CsvError(header.FieldLine(i), i + 1, {MessageId::kSecondColumn, {std::string(name)}});
    }
    *column = i;
  }
  for (const auto& [column, name] : {std::pair{columns.power, "power"},
                                     std::pair{columns.drop, "drop"},
                                     std::pair{columns.group, "group"}}) {
    if (column == kMissing) {
      throw CsvError(header.Line(), 0, {MessageId::kNoColumn, {name}});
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
  CsvRun(const cooling::CircuitConstants& circuit, bool decimal_comma, Input& in, OutputBuffer& out,
         std::optional<ListPart> part)
      : circuit_(circuit), delimiter_(decimal_comma ? ';' : ','), in_(in), out_(out), part_(part) {}

  // False when there are no rows to work (no header, or nothing after it).
  bool Begin() {
    std::string head = ReadFirstRecord(in_);
    const FoundDelimiter found = FindDelimiter(head, kInputColumns);
    if (found.line == 0) return false;  // no header, no objects: nothing to write
    if (found.delimiter == 0) {
      throw CsvError(found.line, 0, {MessageId::kNoHeader, {}});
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
      const std::string_view field = reader.Field(i);
      if (i == 0 && !reader.HadByteOrderMark() && field.starts_with(kByteOrderMark) &&
          !NeedsQuotes(field, delimiter_)) {
        // Unquoted at the start of the output, its first bytes would read back as a mark.
        out_.Append('"');
        out_.Append(field);
        out_.Append('"');
      } else {
        AppendCsvField(out_, field, delimiter_);
      }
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
                       {MessageId::kTooFewFields, {std::to_string(count), std::to_string(width_)}});
      }
      if (count > width_) {
        throw CsvError(reader.FieldLine(width_), width_ + 1,
                       {MessageId::kMoreFields, {std::to_string(width_)}});
      }
      const int group = ParseGroup(reader.Field(columns_.group));
      if (group == kNoGroup) {
        throw CsvError(reader.FieldLine(columns_.group), columns_.group + 1, {MessageId::kBadGroup, {}});
      }
      // The object's own fields start each of its rows: written straight out for
      // one group, gathered once for the six of "all".
      const bool one_row = FirstGroup(group) == LastGroup(group);
      if (!one_row) {
        passed_through_.clear();
        StringAppender fields{passed_through_};
        AppendFields(fields, reader);
      }
      const ObjectInputs inputs =
          ReadInputs(reader.Field(columns_.power), reader.Field(columns_.drop));
      ++counts_.objects;
      for (int g = FirstGroup(group); g <= LastGroup(group); ++g) {
        CalculateGroup(circuit_, inputs, g, row_);
        ++counts_.rows;
        if (!row_.fault.empty() && counts_.faulted++ == 0) {
          counts_.first_fault_line = ListLine(reader.Line());
        }
        if (one_row) {
          AppendFields(out_, reader);
        } else {
          out_.Append(passed_through_);
        }
        AppendResultFields(out_, row_, delimiter_);
        out_.Append(line_end_);
      }
    }
    return true;
  }

  const ListCounts& Counts() const { return counts_; }

 private:
  // The record's fields as CSV, each followed by the delimiter.
  template <typename Out>
  void AppendFields(Out& out, const CsvReader& reader) const {
    for (std::size_t i = 0; i < width_; ++i) {
      AppendCsvField(out, reader.Field(i), delimiter_);
      out.Append(delimiter_);
    }
  }

  const cooling::CircuitConstants& circuit_;
  // The output's separator is the output convention's, whatever the input's.
  const char delimiter_;
  Input& in_;
  OutputBuffer& out_;
  const std::optional<ListPart> part_;
  std::size_t rows_line_ = 1;   // the input's line on which its rows start
  std::size_t line_shift_ = 0;  // from the input's lines to the list's
  std::optional<PrefixedInput> input_;
  std::optional<CsvReader> reader_;
  Columns columns_{};
  std::size_t width_ = 0;
  std::string_view line_end_;
  std::string passed_through_;
  GroupRow row_;
  ListCounts counts_;
};

// In a catch block, the message of a failed read or write or of a lack of memory;
// any other exception goes on.
Message CurrentFailure() {
  try {
    throw;
  } catch (const IoError& fault) {
    return fault.message();
  } catch (const std::bad_alloc&) {
    return Message{MessageId::kOutOfMemory, {}};
  }
}

// Writes what out still holds, then the message; a failure of that write is only
// reported.
void WriteFailure(OutputBuffer& out, Output& err, std::string_view message) {
  try {
    out.Flush();
  } catch (const IoError& fault) {
    Print(err, "coolcalc: " + std::string(fault.what()) + "\n");
  }
  Print(err, "coolcalc: " + std::string(message) + "\n");
}

}  // namespace

int EndAfterFailure(OutputBuffer& out, Output& err) {
  // A failed read: what was calculated before it is still written.
  WriteFailure(out, err, CurrentFailure().Text(Language::kEnglish));
  return 1;
}

struct ListSession::State {
  State(const cooling::CircuitConstants& list_circuit, bool comma, Input& input, Output& output,
        Output& errors, std::optional<ListPart> list_part)
      : circuit(list_circuit), decimal_comma(comma), in(input), out(output), err(errors),
        part(list_part) {}
  const cooling::CircuitConstants circuit;
  const bool decimal_comma;
  Input& in;
  Output& out;
  Output& err;
  const std::optional<ListPart> part;
  std::optional<OutputBuffer> buffer;
  std::optional<CsvRun> csv;
  bool finished = false;
  int status = 0;
  // How the list stopped, where it did (0: nowhere in particular).
  coolcalc::Message fault;
  std::size_t fault_line = 0, fault_column = 0;
};

ListSession::ListSession(const cooling::CircuitConstants& circuit, bool decimal_comma, Input& in,
                         Output& out, Output& err, std::optional<ListPart> part)
    : state_(std::make_unique<State>(circuit, decimal_comma, in, out, err, part)) {}

ListSession::~ListSession() = default;

int ListSession::status() const { return state_->status; }

std::size_t ListSession::LinesRead() const { return state_->csv ? state_->csv->LinesRead() : 0; }

const ListCounts& ListSession::Counts() const {
  static const ListCounts none;
  return state_->csv ? state_->csv->Counts() : none;
}

std::string ListSession::StopMessage(Language language) const {
  const State& s = *state_;
  if (!s.finished || s.status == 0) return "";
  const std::string what = s.fault.Text(language);
  if (s.fault_line == 0) return what;
  const std::string line = std::to_string(s.fault_line);
  if (s.fault_column == 0) return MessageText(MessageId::kAtLine, language, {line, what});
  return MessageText(MessageId::kAtLineColumn, language,
                     {line, std::to_string(s.fault_column), what});
}

bool ListSession::Step(std::size_t rows) {
  State& s = *state_;
  if (s.finished) return false;
  if (rows == 0) rows = 1;  // every step gets on
  const auto finish = [&s](int status) {
    s.finished = true;
    s.status = status;
    return false;
  };
  if (!s.buffer) {
    numeric::SetDecimalSeparator(s.decimal_comma ? "," : ".");
    s.buffer.emplace(s.out);
  }
  OutputBuffer& buffer = *s.buffer;
  try {
    if (!s.csv) {
      s.csv.emplace(s.circuit, s.decimal_comma, s.in, buffer, s.part);
      if (s.csv->Begin() && s.csv->Rows(rows)) return true;
    } else if (s.csv->Rows(rows)) {
      return true;
    }
    buffer.Flush();
    return finish(0);
  } catch (const CsvError& fault) {
    s.fault = fault.message;
    s.fault_line = s.csv->ListLine(fault.line);
    s.fault_column = fault.column;
    finish(2);
    WriteFailure(buffer, s.err, StopMessage(Language::kEnglish));
    return false;
  } catch (...) {
    s.fault = CurrentFailure();
    finish(1);
    WriteFailure(buffer, s.err, StopMessage(Language::kEnglish));
    return false;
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

}  // namespace coolcalc
