// A streaming CSV reader: one record at a time, quoted fields as in RFC 4180.
//
//   coolcalc::CsvReader reader(input, ',');
//   while (reader.Next()) use(reader.Field(0), reader.Line());
//
// Records end with LF or CRLF (or the end of the input). A field that starts with
// a double quote runs to the matching closing quote and may hold the delimiter,
// line breaks and doubled quotes ("" stands for one "). Lines with no characters
// at all hold no record and are skipped.
// Malformed input throws CsvError naming the line and the field (both from 1):
// a quote inside an unquoted field, anything but a delimiter or line end after a
// closing quote, a carriage return without its line feed, a quoted field still
// open at the end of the input. Read failures throw IoError (io.h).
// Memory: the current record and one read buffer; nothing of earlier records.
#pragma once

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "batch/io.h"
#include "batch/messages.h"

namespace coolcalc {

// Bad input at a place in it: "line 3, column 2: <what>", what() in English.
class CsvError : public std::runtime_error {
 public:
  CsvError(std::size_t line, std::size_t column, Message message)
      : std::runtime_error(message.Text(Language::kEnglish)), line(line), column(column),
        message(std::move(message)) {}
  std::size_t line;
  std::size_t column;  // 0 when the fault is the line's as a whole
  Message message;
};

class CsvReader {
 public:
  static constexpr std::size_t kBufferSize = 1 << 15;  // small enough to stay cached

  // buffer_size: the most bytes one read asks for (a text already in memory
  // needs no more than its own size). The first asks for a kilobyte, and
  // each read that fills the buffer doubles it up to that, so a short input
  // takes little memory.
  CsvReader(Input& input, char delimiter, std::size_t buffer_size = kBufferSize);

  // Reads the next record; false at the end of the input.
  bool Next();

  std::size_t FieldCount() const { return ends_.size(); }
  std::string_view Field(std::size_t index) const {
    const std::size_t begin = index == 0 ? 0 : ends_[index - 1];
    return std::string_view(fields_.get() + begin, ends_[index] - begin);
  }
  // The line on which the record starts, and the one on which a field starts.
  std::size_t Line() const { return record_line_; }
  std::size_t FieldLine(std::size_t index) const { return field_lines_[index]; }
  // Whether the record ended with CRLF.
  bool EndedWithCrLf() const { return crlf_; }
  // Whether the input began with a UTF-8 byte order mark (not part of any field).
  bool HadByteOrderMark() const { return bom_; }
  // The bytes of the input taken so far (the mark included): after Next, where the
  // record read ends, its line end included. And the line that byte is on.
  std::size_t Offset() const { return taken_ + position_; }
  std::size_t NextLine() const { return line_; }

 private:
  // The next byte without taking it, or -1 at the end of the input.
  int Peek() {
    if (position_ == end_ && !Refill()) return -1;
    return static_cast<unsigned char>(buffer_[position_]);
  }
  bool Refill();
  void SkipByteOrderMark();
  // Reads one field; returns the byte that ended it (delimiter, '\n', or -1).
  int ReadUnquoted();
  int ReadQuoted();
  int EndOfLine();  // after a '\r'
  // Appends to the record's fields.
  void Keep(const char* bytes, std::size_t size) {
    if (size > fields_capacity_ - fields_size_) Grow(size);
    CopyBytes(fields_.get() + fields_size_, bytes, size);
    fields_size_ += size;
  }
  void Grow(std::size_t more);

  Input& input_;
  const char delimiter_;
  const std::size_t buffer_size_;
  std::size_t capacity_;
  std::unique_ptr<char[]> buffer_;  // not cleared: only buffer_[0, end_) is ever read
  std::size_t position_ = 0;
  std::size_t end_ = 0;
  std::size_t taken_ = 0;  // the bytes of the buffers before this one
  bool eof_ = false;
  bool started_ = false;
  bool bom_ = false;

  // The record's fields, back to back: fields_[0, fields_size_) (a std::string's
  // appends are calls of the library's, a cost per field in WebAssembly).
  std::unique_ptr<char[]> fields_;
  std::size_t fields_size_ = 0;
  std::size_t fields_capacity_ = 0;
  std::vector<std::size_t> ends_;   // where each field ends in fields_
  std::vector<std::size_t> field_lines_;
  std::size_t line_ = 1;            // the line at the read position
  std::size_t record_line_ = 0;
  bool crlf_ = false;
};

}  // namespace coolcalc
