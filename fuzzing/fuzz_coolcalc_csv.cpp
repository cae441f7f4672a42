// coolcalc's CSV reader and writer on any bytes as its list (the list session it
// runs, batch/list_session.h): the run never crashes and ends 'ok' (status 0) or
// 'bad input' (status 2, with a message), and what it writes reads back as the
// fields it read. The output is read again with the output convention's
// separator; each object's own fields come back unchanged ahead of the eight
// added ones, once per group (six rows for "all"), for every object read before
// the end of the input or the first bad line, and nothing else.
//
// The first byte chooses the run: bit 0 the circuit (water, second), bit 1
// --decimal-comma, bits 2..4 the most bytes one read of the input returns.
#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_delimiter.h"
#include "batch/csv_reader.h"
#include "batch/list_session.h"
#include "batch/result_fields.h"
#include "batch/row_calculation.h"
#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "report.h"

namespace {

using Record = std::vector<std::string>;

constexpr std::string_view kNames[] = {"power", "drop", "group"};

// The bytes of a text in memory, given without a copy.
class ViewInput : public coolcalc::Input {
 public:
  explicit ViewInput(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size());
    text_.copy(buffer, count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
};

// Records in storage kept from one input to the next: rows[0, size) are the
// records read. (Fresh strings for every field cost more than the run checked.)
struct Records {
  std::vector<Record> rows;
  std::size_t size = 0;
  bool empty() const { return size == 0; }
  const Record& operator[](std::size_t i) const { return rows[i]; }
};

// Reads the records of text with delimiter into records until its end or the
// first malformed one; malformed tells which.
void ReadRecords(std::string_view text, char delimiter, Records& records, bool* malformed) {
  ViewInput input(text);
  coolcalc::CsvReader reader(input, delimiter, text.size());
  records.size = 0;
  *malformed = false;
  try {
    while (reader.Next()) {
      if (records.size == records.rows.size()) records.rows.emplace_back();
      Record& fields = records.rows[records.size++];
      fields.resize(reader.FieldCount());
      for (std::size_t i = 0; i < reader.FieldCount(); ++i) fields[i].assign(reader.Field(i));
    }
  } catch (const coolcalc::CsvError&) {
    *malformed = true;
  }
}

std::string Show(const Record& record) {
  std::string text = "[";
  for (const std::string& field : record) text += "\"" + fuzz::Printable(field) + "\" ";
  return text + "]";
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const unsigned options = data[0];
  const std::string_view input = bytes.substr(1);
  const bool decimal_comma = (options & 2) != 0;
  constexpr std::size_t kChunks[] = {1, 2, 3, 7, 64, 4096, 65536, std::string::npos};

  coolcalc::StringInput in(std::string(input), kChunks[(options >> 2) & 7]);
  coolcalc::StringOutput out, err;
  coolcalc::ListSession session((options & 1) ? cooling::kSecondCircuit : cooling::kWaterCircuit,
                                decimal_comma, in, out, err);
  while (session.Step(static_cast<std::size_t>(-1))) {
  }
  const int status = session.status();

  if (status != 0 && status != 2) {
    fuzz::Fail(bytes, "exit status " + std::to_string(status) + ": " + err.text);
  }
  if (status == 2 && (err.text.rfind("coolcalc: line ", 0) != 0 || err.text.back() != '\n')) {
    fuzz::Fail(bytes, "bad input without its line: " + fuzz::Printable(err.text));
  }
  if (status == 0 && !err.text.empty()) fuzz::Fail(bytes, "a message after 'ok': " + err.text);

  // What the program should have read, through the same reader.
  const coolcalc::FoundDelimiter found = coolcalc::FindDelimiter(input, kNames);
  static Records read, written;
  bool malformed = false;
  read.size = 0;
  if (found.delimiter != 0) ReadRecords(input, found.delimiter, read, &malformed);
  const char out_delimiter = decimal_comma ? ';' : ',';
  bool out_malformed = false;
  ReadRecords(out.text, out_delimiter, written, &out_malformed);
  if (out_malformed) fuzz::Fail(bytes, "the output does not read back: " + fuzz::Printable(out.text));

  if (read.empty()) {
    if (!written.empty()) fuzz::Fail(bytes, "rows written without a header");
    const bool bad = found.line != 0;  // a header the reader refuses, or without the names
    if (bad != (status == 2)) fuzz::Fail(bytes, "status " + std::to_string(status) + " without a header");
    return 0;
  }

  // The header: each of the three names once, or nothing is written.
  const Record& header = read[0];
  std::array<std::size_t, 3> column{};
  bool header_ok = true;
  for (std::size_t n = 0; n < 3; ++n) {
    const auto count = std::count(header.begin(), header.end(), kNames[n]);
    header_ok &= count == 1;
    column[n] = static_cast<std::size_t>(std::find(header.begin(), header.end(), kNames[n]) -
                                         header.begin());
  }
  if (!header_ok) {
    if (status != 2 || !written.empty()) fuzz::Fail(bytes, "a header without its columns was taken");
    return 0;
  }
  Record expected_header = header;
  for (const std::string_view name : coolcalc::kResultColumns) expected_header.emplace_back(name);
  if (written.empty() || written[0] != expected_header) {
    fuzz::Fail(bytes, "header written as " + (written.empty() ? "nothing" : Show(written[0])) +
                          ", read as " + Show(header));
  }

  // Every object up to the first bad one, once per group.
  std::size_t row = 1;
  bool stopped = malformed;
  for (std::size_t r = 1; r < read.size; ++r) {
    const Record& object = read[r];
    const int group = object.size() == header.size() ? coolcalc::ParseGroup(object[column[2]])
                                                     : coolcalc::kNoGroup;
    if (group == coolcalc::kNoGroup) {
      stopped = true;
      break;
    }
    const int rows = group == coolcalc::kAllGroups ? 6 : 1;
    for (int g = 0; g < rows; ++g, ++row) {
      if (row >= written.size) fuzz::Fail(bytes, "object " + Show(object) + " not written");
      const Record& got = written[row];
      if (got.size() != header.size() + 8 ||
          !std::equal(object.begin(), object.end(), got.begin())) {
        fuzz::Fail(bytes, "object " + Show(object) + " written back as " + Show(got));
      }
    }
  }
  if (row != written.size) fuzz::Fail(bytes, "rows written beyond the objects read");
  if (stopped != (status == 2)) {
    fuzz::Fail(bytes, "status " + std::to_string(status) + (stopped ? " after a bad line" : ""));
  }
  return 0;
}
