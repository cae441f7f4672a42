#include "batch/csv_writer.h"

#include <bit>
#include <cstdint>
#include <cstring>

namespace coolcalc {

bool NeedsQuotes(std::string_view field, char delimiter) {
  // Eight bytes at a time (the fields are short and almost never need quotes):
  // x ^ spread(c) has a zero byte exactly where x holds c, and
  // (y - ones) & ~y & highs is non-zero exactly when y has a zero byte. A borrow
  // only runs towards the more significant bytes, so a zero byte never marks a
  // less significant one.
  constexpr std::uint64_t kOnes = 0x0101010101010101u;
  constexpr std::uint64_t kHighs = kOnes << 7;
  const auto spread = [](char c) { return kOnes * static_cast<unsigned char>(c); };
  const std::uint64_t d = spread(delimiter), q = spread('"'), n = spread('\n'), r = spread('\r');
  const auto marks = [&](std::uint64_t x) {
    const auto zero = [](std::uint64_t y) { return (y - kOnes) & ~y & kHighs; };
    return zero(x ^ d) | zero(x ^ q) | zero(x ^ n) | zero(x ^ r);
  };
  const char* p = field.data();
  const std::size_t size = field.size();
  if (size >= 8) {
    std::uint64_t word;
    for (std::size_t i = 0; i + 8 <= size; i += 8) {
      std::memcpy(&word, p + i, 8);
      if (marks(word)) return true;
    }
    std::memcpy(&word, p + size - 8, 8);  // the last bytes, overlapping the checked ones
    return marks(word) != 0;
  }
  if constexpr (std::endian::native == std::endian::little) {
    // A short field gathered at the low end of a word from two loads that may
    // overlap (the bytes they share are the same); the word's bytes past the field
    // are zero and their marks are cut off.
    std::uint64_t word;
    if (size >= 4) {
      std::uint32_t low, high;
      std::memcpy(&low, p, 4);
      std::memcpy(&high, p + size - 4, 4);
      word = low | std::uint64_t{high} << (8 * (size - 4));
    } else if (size >= 2) {
      std::uint16_t low, high;
      std::memcpy(&low, p, 2);
      std::memcpy(&high, p + size - 2, 2);
      word = low | std::uint64_t{high} << (8 * (size - 2));
    } else if (size == 1) {
      word = static_cast<unsigned char>(p[0]);
    } else {
      return false;
    }
    return (marks(word) & (~std::uint64_t{0} >> (64 - 8 * size))) != 0;
  } else {
    bool special = false;
    for (const char c : field) special |= (c == delimiter) | (c == '"') | (c == '\n') | (c == '\r');
    return special;
  }
}

}  // namespace coolcalc
