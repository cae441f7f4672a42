/*
 * Hands out a held text in pieces and gathers small appends into blocks for an Output. Destroying
 * an OutputBuffer writes nothing, so the last append needs a Flush after it.
 */
#include "batch/io.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace coolcalc {

std::size_t StringInput::Read(char* buffer, std::size_t size) {
  const std::size_t count = std::min({size, chunk_, text_.size() - position_});
  text_.copy(buffer, count, position_);
  position_ += count;
  return count;
}

OutputBuffer::OutputBuffer(Output& output) : output_(output), data_(new char[kFirstCapacity]) {}

void OutputBuffer::Flush() {
  if (size_ == 0) return;
  const std::size_t size = size_;
  size_ = 0;  // a failed write drops the block rather than writing it twice
  output_.Write(data_.get(), size);
}

void OutputBuffer::AppendLarge(std::string_view text) {
  if (capacity_ < kCapacity) {  // a larger block first, with what it holds
    // With 1000 of 1024 bytes used, a text of 3000 doubles the block twice, to 4096, where 3096
    // are free.
    std::size_t capacity = capacity_;
    while (capacity < kCapacity && text.size() > capacity - size_) capacity *= 2;
    std::unique_ptr<char[]> data(new char[capacity]);
    std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = capacity;
    if (text.size() <= capacity_ - size_) {
      text.copy(data_.get() + size_, text.size());
      size_ += text.size();
      return;
    }
  }
  // The held bytes go out first, so that a text written directly keeps its place in the output.
  Flush();
  if (text.size() >= kCapacity) {
    output_.Write(text.data(), text.size());
    return;
  }
  text.copy(data_.get(), text.size());
  size_ = text.size();
}

}  // namespace coolcalc
