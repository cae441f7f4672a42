/*
 * Implements the byte streams and the buffer in front of an output. Small texts gather in
 * OutputBuffer and reach the Output as one block on Flush.
 */
#include "apps/coolcalc/io.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "apps/coolcalc/system.h"

namespace coolcalc {

std::size_t FdInput::Read(char* buffer, std::size_t size) {
  for (;;) {
    const long got = SystemRead(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    if (errno != EINTR) throw IoError(std::string("cannot read the input: ") + std::strerror(errno));
  }
}

void FdOutput::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const long put = SystemWrite(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw IoError(std::string("cannot write the output: ") + std::strerror(errno));
    }
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

std::size_t StringInput::Read(char* buffer, std::size_t size) {
  // At most chunk_ bytes per call, even if more are asked for; at the end of the text the count is
  // 0.
  const std::size_t count = std::min({size, chunk_, text_.size() - position_});
  text_.copy(buffer, count, position_);
  position_ += count;
  return count;
}

OutputBuffer::OutputBuffer(Output& output) : output_(output), data_(kCapacity, '\0') {}

void OutputBuffer::Flush() {
  if (size_ == 0) return;
  const std::size_t size = size_;
  size_ = 0;  // a failed write drops the block rather than writing it twice
  output_.Write(data_.data(), size);
}

void OutputBuffer::AppendLarge(std::string_view text) {
  // Earlier bytes go out first, which keeps the output in order.
  Flush();
  // A text that would fill the buffer or more skips the copy and is written directly.
  if (text.size() >= kCapacity) {
    output_.Write(text.data(), text.size());
    return;
  }
  text.copy(data_.data(), text.size());
  size_ = text.size();
}

}  // namespace coolcalc
