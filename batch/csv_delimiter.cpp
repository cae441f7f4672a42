#include "batch/csv_delimiter.h"

#include <algorithm>
#include <cstring>

#include "batch/csv_reader.h"

namespace coolcalc {
namespace {

// ReadFirstRecord's first read; each later one doubles what it holds, up to kReadSize
// more. (A header is short: a list given a few bytes at a time then clears a
// kilobyte once, not a whole read's worth for every byte.)
constexpr std::size_t kFirstRead = 1 << 10;
constexpr std::size_t kReadSize = 1 << 16;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

// The bytes of a text in memory, without a copy of them.
class ViewInput : public Input {
 public:
  explicit ViewInput(std::string_view text) : text_(text) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    const std::size_t count = std::min(size, text_.size());
    std::memcpy(buffer, text_.data(), count);
    text_.remove_prefix(count);
    return count;
  }

 private:
  std::string_view text_;
};

// How many fields of the first record, split by delimiter, are one of names. A
// record the reader refuses counts with the fields it read before the fault, so
// that the fault is reported where it is rather than as a missing header.
int NamesFound(std::string_view text, char delimiter, std::span<const std::string_view> names) {
  ViewInput input(text);
  CsvReader reader(input, delimiter, std::min(text.size(), CsvReader::kBufferSize));
  try {
    if (!reader.Next()) return 0;
  } catch (const CsvError&) {
    // Field(0..FieldCount()-1) are the fields completed before it.
  }
  int found = 0;
  for (std::size_t i = 0; i < reader.FieldCount(); ++i) {
    found += std::find(names.begin(), names.end(), reader.Field(i)) != names.end() ? 1 : 0;
  }
  return found;
}

}  // namespace

std::string ReadFirstRecord(Input& input) {
  std::string text;
  std::size_t filled = 0;  // text[filled..] is room for the next read
  std::size_t scanned = 0;
  bool quoted = false;
  bool in_record = false;  // past the empty lines before the record
  for (;;) {
    for (; scanned < filled; ++scanned) {
      const char c = text[scanned];
      if (!in_record) {
        // Reading on further than needed does no harm; stopping short would.
        const bool mark = scanned < kByteOrderMark.size() && c == kByteOrderMark[scanned];
        if (mark || c == '\n' || c == '\r') continue;
        in_record = true;
      }
      if (c == '"') {
        quoted = !quoted;
      } else if (c == '\n' && !quoted) {
        text.resize(filled);
        return text;
      }
    }
    if (filled == text.size()) text.resize(filled + std::clamp(filled, kFirstRead, kReadSize));
    const std::size_t got = input.Read(text.data() + filled, text.size() - filled);
    filled += got;
    if (got == 0) {
      text.resize(filled);
      return text;
    }
  }
}

FoundDelimiter FindDelimiter(std::string_view text, std::span<const std::string_view> names) {
  FoundDelimiter found;
  // The record's line: past the mark and the empty lines, as the reader skips them.
  std::string_view rest = text;
  if (rest.substr(0, kByteOrderMark.size()) == kByteOrderMark) rest.remove_prefix(3);
  std::size_t line = 1;
  for (;;) {
    if (rest.substr(0, 1) == "\n") {
      rest.remove_prefix(1);
    } else if (rest.substr(0, 2) == "\r\n") {
      rest.remove_prefix(2);
    } else {
      break;
    }
    ++line;
  }
  if (rest.empty() || rest == "\r") return found;  // the reader sees no record either
  found.line = line;

  int best = 0;
  for (const char delimiter : kDelimiters) {
    const int count = NamesFound(text, delimiter, names);
    if (count > best) {
      best = count;
      found.delimiter = delimiter;
    }
  }
  return found;
}

std::size_t PrefixedInput::Read(char* buffer, std::size_t size) {
  if (position_ < prefix_.size()) {
    const std::size_t count = std::min(size, prefix_.size() - position_);
    std::memcpy(buffer, prefix_.data() + position_, count);
    position_ += count;
    if (position_ == prefix_.size()) {  // given back whole: its memory is no longer needed
      std::string().swap(prefix_);
      position_ = 0;
    }
    return count;
  }
  return rest_.Read(buffer, size);
}

}  // namespace coolcalc
