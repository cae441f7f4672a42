// ReadNumber and CanonicalText on long texts, against the slow reference
// (read_number_check.h). The reader's limits lie thousands of digits in: 4934
// integer digits are beyond the extended range, more than 4960 leading fraction
// zeros read as zero, digits past the 12000th significant one only count as a
// sticky one, and the denormals and the halfway points between extended values
// need long runs of zeros. Such texts are long mostly because of repeated bytes,
// so the input describes the text with runs:
//   the byte 0xFF, a byte c, one to five ASCII digits n, the byte 0xFF
// stand for c repeated n times; every other byte (an 0xFF that starts no run too)
// stands for itself. "0.\xFF" "0" "4961\xFF" "1" is "0." + 4961 zeros + "1". The
// fuzzer changes a run's length as a number in the text, and the reader sees
// texts of up to kLongest bytes from inputs of a few dozen.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "read_number_check.h"

namespace {

// Past the longest text with a meaning of its own: 4960 leading zeros, then the
// 12000 kept digits and some to be read as the sticky one, with room for
// non-digits among them.
constexpr std::size_t kLongest = 32768;
constexpr unsigned char kRun = 0xFF;

bool IsDigit(unsigned char c) { return c >= '0' && c <= '9'; }

// The text the input describes, into text (kept from input to input).
void Expand(std::string_view input, std::string& text) {
  text.clear();
  std::size_t i = 0;
  while (i < input.size() && text.size() < kLongest) {
    const auto byte = static_cast<unsigned char>(input[i]);
    if (byte == kRun && i + 3 < input.size()) {
      // The count's digits start after the repeated byte and end at the closing 0xFF.
      std::size_t end = i + 2;
      std::size_t count = 0;
      while (end < input.size() && end < i + 7 && IsDigit(static_cast<unsigned char>(input[end]))) {
        count = count * 10 + static_cast<std::size_t>(input[end] - '0');
        ++end;
      }
      if (end > i + 2 && end < input.size() && static_cast<unsigned char>(input[end]) == kRun) {
        text.append(std::min(count, kLongest - text.size()), input[i + 1]);
        i = end + 1;
        continue;
      }
    }
    text.push_back(input[i]);
    ++i;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static std::string text;
  Expand(std::string_view(reinterpret_cast<const char*>(data), size), text);
  fuzz::CheckReading(text);
  return 0;
}
