// Shared by the formatter and the program that writes its table of powers of ten.
//
// Entry q of the table is c(q), the 128-bit number with its top bit set and
//   c(q) <= 10^q / 2^t(q) < c(q) + 1,   t(q) = FloorLog2Pow10(q) - 127,
// so c(q) is 10^q truncated to 128 significant bits (exact for 0 <= q <= 55).
// The formatter needs c(q) for every q from kMinPow10 to kMaxPow10: 18 digits of
// any finite extended value, from the smallest denormal (2^-16445) up to the
// largest (< 2^16384).
//
// The table keeps one entry in kPow10Step, c(b) for b = kMinPow10 + kPow10Step i;
// the powers between are rebuilt from the entry below them by one exact factor,
// 5^r < 2^64 (RebuildPow10), plus a correction of 0 to 2 that the generator
// writes into the entry (2 bits for each r). The generator computes every c(q)
// exactly, rebuilds each one as the formatter does and fails the build unless the
// two agree, so the rebuilt value is the exact c(q) for every q.
#pragma once

#include <cstdint>

#include "numeric/internal/uint128.h"

namespace numeric::detail {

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

// One power in kPow10Step is kept; 5^(kPow10Step - 1) = 5^27 still fits 64 bits.
constexpr int kPow10Step = 28;
constexpr int kPow10Entries = (kMaxPow10 - kMinPow10) / kPow10Step + 1;

// c(b) and, in bits 2r and 2r + 1 of corrections, what is added to the rebuilt
// c(b + r) (0 for r = 0).
struct Pow10Entry {
  std::uint64_t high;
  std::uint64_t low;
  std::uint64_t corrections;
};

struct Pow5Table {
  std::uint64_t power[kPow10Step];
  UInt128 next;  // 5^kPow10Step, only to show the last power fits 64 bits
};

constexpr Pow5Table MakePow5Table() {
  Pow5Table table{};
  UInt128 power = 1;
  for (int r = 0; r < kPow10Step; ++r) {
    table.power[r] = static_cast<std::uint64_t>(power);
    power *= 5;
  }
  table.next = power;
  return table;
}

inline constexpr Pow5Table kPow5 = MakePow5Table();
static_assert(kPow5.next / 5 <= UINT64_MAX, "5^(kPow10Step - 1) must fit 64 bits");

// c(b + r) from c(b): 10^(b+r) = 10^b 5^r 2^r, so c(b) 5^r, a 192-bit product, is
// 10^(b+r) / 2^(t(b) + r) cut short; shifting it right by
//   s = t(b + r) - t(b) - r   (s in [0, 63] for r < kPow10Step)
// leaves at most 2 below c(b + r), the entry's correction for r makes up the rest.
inline constexpr UInt128 RebuildPow10(const Pow10Entry& entry, int b, int r) {
  const std::uint64_t factor = kPow5.power[r];
  const UInt128 low = Multiply64(entry.low, factor);
  const UInt128 high = Multiply64(entry.high, factor) + HighHalf(low);
  const int shift = FloorLog2Pow10(b + r) - FloorLog2Pow10(b) - r;
  const UInt128 truncated = ShiftLeft(high, 64 - shift) | (LowHalf(low) >> shift);
  return truncated + ((entry.corrections >> (2 * r)) & 3);
}

}  // namespace numeric::detail
