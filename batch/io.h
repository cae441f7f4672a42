// Byte streams for a list's run: where its input comes from, where its output
// goes, and a large buffer in front of the output.
//
//   coolcalc::StringOutput out;
//   coolcalc::OutputBuffer buffer(out);
//   buffer.Append("power,drop,group\n");
//   buffer.Flush();               // everything appended is now in out.text
//
// An input that cannot be read or an output that cannot be written throws
// IoError with a message for the user.
#pragma once

#include <cstddef>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>

#include "batch/messages.h"

namespace coolcalc {

class IoError : public std::runtime_error {
 public:
  // The system's own text, as it is.
  explicit IoError(const std::string& what)
      : std::runtime_error(what), message_{MessageId::kText, {what}} {}
  explicit IoError(MessageId id)
      : std::runtime_error(MessageText(id, Language::kEnglish)), message_{id, {}} {}
  const Message& message() const { return message_; }

 private:
  Message message_;
};

class Input {
 public:
  virtual ~Input() = default;
  // Up to size bytes into buffer; 0 only at the end of the input.
  virtual std::size_t Read(char* buffer, std::size_t size) = 0;
};

class Output {
 public:
  virtual ~Output() = default;
  // All of the bytes, or IoError.
  virtual void Write(const char* data, std::size_t size) = 0;
};

// In-memory ends, for tests and for reading a text given on the command line.
class StringInput : public Input {
 public:
  explicit StringInput(std::string text, std::size_t chunk = std::string::npos)
      : text_(std::move(text)), chunk_(chunk == 0 ? 1 : chunk) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string text_;
  std::size_t chunk_;  // the most one Read returns, to exercise refills
  std::size_t position_ = 0;
};

class StringOutput : public Output {
 public:
  void Write(const char* data, std::size_t size) override { text.append(data, size); }
  std::string text;
};

// Copies size bytes (the two ranges apart). The appends are mostly of a few
// bytes (a number, a caption): up to 32 they are two moves of a fixed size that
// may overlap, which the compiler keeps in line; longer ones go to memcpy. (In
// WebAssembly a memcpy is a call, several times the cost of such a copy.)
inline void CopyBytes(char* to, const char* from, std::size_t size) {
  if (size > 32) {
    std::memcpy(to, from, size);
  } else if (size >= 16) {
    std::memcpy(to, from, 16);
    std::memcpy(to + size - 16, from + size - 16, 16);
  } else if (size >= 8) {
    std::memcpy(to, from, 8);
    std::memcpy(to + size - 8, from + size - 8, 8);
  } else if (size >= 4) {
    std::memcpy(to, from, 4);
    std::memcpy(to + size - 4, from + size - 4, 4);
  } else if (size > 0) {
    to[0] = from[0];
    to[size / 2] = from[size / 2];
    to[size - 1] = from[size - 1];
  }
}

// Collects small appends and writes them in large blocks. The block starts small
// and doubles as the output grows, so a short output takes little memory.
class OutputBuffer {
 public:
  static constexpr std::size_t kCapacity = 1 << 16;  // a pipe's capacity; stays cached
  static constexpr std::size_t kFirstCapacity = 1 << 10;

  explicit OutputBuffer(Output& output);
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  void Append(std::string_view text) {
    if (text.size() > capacity_ - size_) {
      AppendLarge(text);
      return;
    }
    CopyBytes(data_.get() + size_, text.data(), text.size());
    size_ += text.size();
  }
  void Append(char c) {
    if (size_ == capacity_) {
      AppendLarge(std::string_view(&c, 1));
      return;
    }
    data_[size_++] = c;
  }
  void Flush();

 private:
  void AppendLarge(std::string_view text);

  Output& output_;
  std::unique_ptr<char[]> data_;  // not cleared: only data_[0, size_) is ever read
  std::size_t capacity_ = kFirstCapacity;
  std::size_t size_ = 0;
};

}  // namespace coolcalc
