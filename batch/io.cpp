#include "batch/io.h"

#include <algorithm>

namespace coolcalc {

std::size_t StringInput::Read(char* buffer, std::size_t size) {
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
  Flush();
  if (text.size() >= kCapacity) {
    output_.Write(text.data(), text.size());
    return;
  }
  text.copy(data_.data(), text.size());
  size_ = text.size();
}

}  // namespace coolcalc
