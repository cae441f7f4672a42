/*
 * Splits a byte stream into records of unquoted field text. Next drops the previous record, passes
 * over empty lines, then has ReadQuoted or ReadUnquoted take one field at a time until one ends
 * with something other than the delimiter. Both copy runs of bytes from the read buffer to fields_
 * through Keep and call Refill when position_ meets end_, so a field may span many reads. Views
 * given by Field therefore hold only until the next call of Next.
 */
#include "batch/csv_reader.h"

#include <algorithm>
#include <cstring>

namespace coolcalc {
namespace {

// Past a record this large, its storage is given back rather than kept for the next.
constexpr std::size_t kKeepBytes = std::size_t{1} << 20;
constexpr std::size_t kKeepFields = 1 << 14;

constexpr std::size_t kFirstBufferSize = 1 << 10;

}  // namespace

// The floor of 4 leaves room for the three-byte mark: in a smaller buffer SkipByteOrderMark would
// ask for zero bytes and take the answer 0 for the end of the input.
CsvReader::CsvReader(Input& input, char delimiter, std::size_t buffer_size)
    : input_(input), delimiter_(delimiter), buffer_size_(std::max<std::size_t>(buffer_size, 4)),
      capacity_(std::min(buffer_size_, kFirstBufferSize)), buffer_(new char[capacity_]) {}

void CsvReader::Grow(std::size_t more) {
  // Doubling keeps repeated appends cheap: with 60 of 64 bytes used, 10 more give max(70, 128, 64)
  // = 128.
  const std::size_t capacity =
      std::max({fields_size_ + more, 2 * fields_capacity_, std::size_t{64}});
  std::unique_ptr<char[]> bytes(new char[capacity]);
  if (fields_size_ > 0) std::memcpy(bytes.get(), fields_.get(), fields_size_);
  fields_ = std::move(bytes);
  fields_capacity_ = capacity;
}

// Call only when position_ == end_, as the old bytes are overwritten. Adding end_ to taken_ before
// position_ returns to 0 keeps Offset unchanged.
bool CsvReader::Refill() {
  if (eof_) return false;
  taken_ += end_;
  position_ = 0;
  if (end_ == capacity_ && capacity_ < buffer_size_) {  // everything in it is taken
    capacity_ = std::min(2 * capacity_, buffer_size_);
    buffer_.reset(new char[capacity_]);
  }
  end_ = input_.Read(buffer_.get(), capacity_);
  if (end_ == 0) eof_ = true;
  return end_ != 0;
}

void CsvReader::SkipByteOrderMark() {
  static constexpr char kMark[] = "\xEF\xBB\xBF";
  // One read may give fewer than three bytes, so reads are joined here. Bytes that turn out not to
  // be a mark stay unread for Next.
  while (end_ < 3 && !eof_) {
    const std::size_t got = input_.Read(buffer_.get() + end_, capacity_ - end_);
    if (got == 0) eof_ = true;
    end_ += got;
  }
  if (end_ >= 3 && std::memcmp(buffer_.get(), kMark, 3) == 0) {
    position_ = 3;
    bom_ = true;
  }
}

bool CsvReader::Next() {
  if (!started_) {
    started_ = true;
    SkipByteOrderMark();
  }
  if (fields_capacity_ > kKeepBytes) {
    fields_.reset();
    fields_capacity_ = 0;
  }
  if (ends_.capacity() > kKeepFields) {
    std::vector<std::size_t>().swap(ends_);
    std::vector<std::size_t>().swap(field_lines_);
  }
  fields_size_ = 0;
  ends_.clear();
  field_lines_.clear();
  crlf_ = false;

  for (;;) {  // lines with no characters hold no record
    const int c = Peek();
    if (c == -1) return false;
    if (c == '\n') {
      ++position_;
      ++line_;
    } else if (c == '\r') {
      ++position_;
      const int next = Peek();
      if (next == -1) return false;
      if (next != '\n') throw CsvError(line_, 1, {MessageId::kCarriageReturn, {}});
      ++position_;
      ++line_;
    } else {
      break;
    }
  }

  record_line_ = line_;
  for (;;) {
    field_lines_.push_back(line_);
    int ended;
    if (Peek() == '"') {
      ++position_;
      ended = ReadQuoted();
    } else {
      ended = ReadUnquoted();
    }
    ends_.push_back(fields_size_);
    // After a delimiter another field always follows, even an empty one: "a," and a line feed make
    // two fields.
    if (ended != delimiter_) return true;
  }
}

int CsvReader::ReadUnquoted() {
  for (;;) {
    if (position_ == end_ && !Refill()) return -1;
    const char* const begin = buffer_.get() + position_;
    const char* const end = buffer_.get() + end_;
    const char* p = begin;
    while (p < end && *p != delimiter_ && *p != '\n' && *p != '\r' && *p != '"') ++p;
    // The run is kept before the loop refills, which would overwrite it.
    Keep(begin, static_cast<std::size_t>(p - begin));
    position_ = static_cast<std::size_t>(p - buffer_.get());
    if (p == end) continue;
    ++position_;
    switch (*p) {
      case '\n':
        ++line_;
        return '\n';
      case '\r':
        return EndOfLine();
      case '"':
        throw CsvError(line_, ends_.size() + 1,
                       {MessageId::kQuoteInField, {}});
      default:
        return delimiter_;
    }
  }
}

int CsvReader::ReadQuoted() {
  for (;;) {
    if (position_ == end_ && !Refill()) {
      // Names the line of the opening quote, since line_ has moved on with every line feed inside
      // the field.
      throw CsvError(field_lines_.back(), ends_.size() + 1, {MessageId::kQuoteNotClosed, {}});
    }
    const char* const begin = buffer_.get() + position_;
    const char* const end = buffer_.get() + end_;
    const char* quote =
        static_cast<const char*>(std::memchr(begin, '"', static_cast<std::size_t>(end - begin)));
    const char* const stop = quote ? quote : end;
    line_ += static_cast<std::size_t>(std::count(begin, stop, '\n'));
    Keep(begin, static_cast<std::size_t>(stop - begin));
    position_ = static_cast<std::size_t>(stop - buffer_.get());
    if (!quote) continue;
    ++position_;  // the quote: either the closing one or the first of a pair
    // Peek may refill, so a doubled quote split between two reads is still seen as a pair; begin,
    // end and stop must not be used after it.
    const int next = Peek();
    if (next == '"') {
      Keep("\"", 1);
      ++position_;
      continue;
    }
    if (next == -1) return -1;
    ++position_;
    if (next == delimiter_) return delimiter_;
    if (next == '\n') {
      ++line_;
      return '\n';
    }
    if (next == '\r') return EndOfLine();
    throw CsvError(line_, ends_.size() + 1, {MessageId::kTextAfterQuote, {}});
  }
}

// A carriage return as the very last byte also ends the record, and counts as CRLF.
int CsvReader::EndOfLine() {
  const int next = Peek();
  if (next == '\n') {
    ++position_;
    ++line_;
  } else if (next != -1) {
    throw CsvError(line_, ends_.size() + 1, {MessageId::kCarriageReturn, {}});
  }
  crlf_ = true;
  return next == -1 ? -1 : '\n';
}

}  // namespace coolcalc
