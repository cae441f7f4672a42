// Shared by the formatter and the program that writes its table of powers of ten.
//
// Entry q of the table is c(q), the 128-bit number with its top bit set and
//   c(q) <= 10^q / 2^t(q) < c(q) + 1,   t(q) = FloorLog2Pow10(q) - 127,
// so c(q) is 10^q truncated to 128 significant bits (exact for 0 <= q <= 55).
// The table covers every q the formatter asks for: 18 digits of any finite
// extended value, from the smallest denormal (2^-16445) up to the largest (< 2^16384).
#pragma once

#include <cstdint>

namespace numeric::detail {

struct Pow10 {
  std::uint64_t high;
  std::uint64_t low;
};

// floor(q * log2(10)); the table generator checks it over the whole table range.
constexpr int FloorLog2Pow10(int q) {
  return static_cast<int>((static_cast<std::int64_t>(q) * 14267572527) >> 32);
}

// floor(e * log10(2)); the table generator checks it for every binary exponent.
constexpr int FloorLog10Pow2(int e) {
  return static_cast<int>((static_cast<std::int64_t>(e) * 1292913986) >> 32);
}

// floor(log2 |x|) over the finite non-zero extended values.
constexpr int kMinBinaryExponent = -16445;
constexpr int kMaxBinaryExponent = 16383;

// Significant digits the formatter generates before its display rounding.
constexpr int kGeneratedDigits = 18;

// x in [10^k, 10^(k+1)) is scaled by 10^q, q = 17 - k, or one less when the
// estimate of k from the binary exponent was one too small.
constexpr int kMinPow10 = kGeneratedDigits - 1 - FloorLog10Pow2(kMaxBinaryExponent) - 1;
constexpr int kMaxPow10 = kGeneratedDigits - 1 - FloorLog10Pow2(kMinBinaryExponent);

// 10^q fits 128 bits exactly (5^q < 2^128) for 0 <= q <= kExactPow10Max.
constexpr int kExactPow10Max = 55;

}  // namespace numeric::detail
