// Extended: the 80-bit extended format in software, the precision every
// expression of the calculation is evaluated at, on any processor.
//
// A value is a sign, a 15-bit biased exponent and a 64-bit significand with its
// integer bit written out:
//   |x| = significand x 2^(exponent - 16383 - 63)    (exponent 0 counts as 1)
// exactly the layout of the x87 unit's registers, and bit for bit what that unit
// computes at its 64-bit precision:
//   * conversions from double and from integers are exact;
//   * x * y and x / y are rounded to nearest, ties to even, with gradual
//     underflow (denormals) and overflow to infinity; an invalid operation
//     (0 x INF, 0 / 0, INF / INF) gives the default NaN (negative, quiet,
//     significand 0xC000000000000000); a NaN operand is passed on, made quiet;
//   * x / 0 is an infinity: whether that is a fault is the caller's business
//     (numeric/checked_arith.h raises it);
//   * ToDouble() rounds to nearest, ties to even, over the whole range,
//     denormals included; a value beyond the double range becomes an infinity.
// Comparisons are IEEE's: NaN is unordered, -0 == +0.
//
// Examples:
//   (Extended(2) / 343).ToDouble() == 2.0 / 343
//   Extended(0.1) * 3 != Extended(0.3)            (both exact as given, as on x87)
//   (Extended(1) / 3).significand() == 0xAAAAAAAAAAAAAAAB   (rounded up)
//   (Extended::FromFields(1, 0) / 2).IsZero()     (half the least denormal: a tie, to even)
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>

namespace numeric {

class Extended {
 public:
  static constexpr int kExponentBias = 16383;
  static constexpr unsigned kMaxBiasedExponent = 0x7FFF;  // INF and NaN
  static constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;

  constexpr Extended() = default;  // +0
  // NOLINTNEXTLINE(google-explicit-constructor): exact, as a C++ widening
  constexpr Extended(double value);
  // A long double would reach the double constructor rounded; its width differs
  // from processor to processor, so it has no way in (numeric/internal/x87.h
  // converts the x87 format bit for bit where there is one).
  Extended(long double) = delete;
  template <std::integral Integer>
    requires(!std::same_as<Integer, bool>)
  constexpr Extended(Integer value);  // NOLINT(google-explicit-constructor): exact

  // The raw fields: sign_exponent holds the sign in bit 15 and the biased exponent below it.
  static constexpr Extended FromFields(std::uint64_t significand, unsigned sign_exponent) {
    Extended x;
    x.significand_ = significand;
    x.sign_exponent_ = static_cast<std::uint16_t>(sign_exponent);
    return x;
  }
  static constexpr Extended Infinity(bool negative = false) {
    return FromFields(kIntegerBit, kMaxBiasedExponent | (negative ? 0x8000u : 0u));
  }
  static constexpr Extended DefaultNaN() { return FromFields(0xC000000000000000u, 0xFFFF); }

  constexpr std::uint64_t significand() const { return significand_; }
  constexpr unsigned sign_exponent() const { return sign_exponent_; }
  constexpr unsigned biased_exponent() const { return sign_exponent_ & kMaxBiasedExponent; }
  constexpr bool negative() const { return (sign_exponent_ & 0x8000u) != 0; }

  // An exponent of all ones with anything but the bare integer bit is a NaN, and so
  // is an unnormal (a non-zero exponent without the integer bit): the x87 unit
  // refuses both as operands.
  constexpr bool IsNaN() const {
    if (biased_exponent() == kMaxBiasedExponent) return significand_ != kIntegerBit;
    return biased_exponent() != 0 && (significand_ & kIntegerBit) == 0;
  }
  constexpr bool IsInf() const {
    return biased_exponent() == kMaxBiasedExponent && significand_ == kIntegerBit;
  }
  constexpr bool IsZero() const { return biased_exponent() == 0 && significand_ == 0; }
  constexpr bool IsFinite() const { return !IsNaN() && !IsInf(); }

  double ToDouble() const;

  friend Extended operator*(Extended x, Extended y);
  friend Extended operator/(Extended x, Extended y);
  friend constexpr Extended operator-(Extended x) {
    x.sign_exponent_ ^= 0x8000u;
    return x;
  }

  friend bool operator==(Extended x, Extended y);
  friend bool operator<(Extended x, Extended y);
  friend bool operator>(Extended x, Extended y) { return y < x; }
  friend bool operator<=(Extended x, Extended y) { return x < y || x == y; }
  friend bool operator>=(Extended x, Extended y) { return y < x || x == y; }

  // The same encoding, bit for bit (NaNs included).
  constexpr bool SameBits(Extended other) const {
    return significand_ == other.significand_ && sign_exponent_ == other.sign_exponent_;
  }

 private:
  std::uint64_t significand_ = 0;
  std::uint16_t sign_exponent_ = 0;
};

// In the header: the calculation widens a double at almost every operation.
constexpr Extended::Extended(double value) {
  // The builtin: not every standard library of the targets has std::bit_cast yet.
  const std::uint64_t bits = __builtin_bit_cast(std::uint64_t, value);
  const unsigned sign = (bits >> 63) != 0 ? 0x8000u : 0u;
  const int biased = static_cast<int>((bits >> 52) & 0x7FF);
  const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
  if (biased == 0x7FF) {
    // Infinity, or a NaN with its payload at the top, made quiet as the unit does.
    significand_ = kIntegerBit | (fraction == 0 ? 0 : (std::uint64_t{1} << 62) | (fraction << 11));
    sign_exponent_ = static_cast<std::uint16_t>(kMaxBiasedExponent | sign);
  } else if (biased == 0) {
    sign_exponent_ = static_cast<std::uint16_t>(sign);  // a zero keeps its sign
    if (fraction != 0) {
      // A denormal double is a normal extended value.
      const int shift = std::countl_zero(fraction);  // >= 12
      significand_ = fraction << shift;
      sign_exponent_ = static_cast<std::uint16_t>((-1022 - (shift - 11) + kExponentBias) | sign);
    }
  } else {
    significand_ = kIntegerBit | (fraction << 11);
    sign_exponent_ = static_cast<std::uint16_t>((biased - 1023 + kExponentBias) | sign);
  }
}

template <std::integral Integer>
  requires(!std::same_as<Integer, bool>)
constexpr Extended::Extended(Integer value) {
  if (value == 0) return;
  const bool negative = value < 0;
  std::uint64_t magnitude = static_cast<std::uint64_t>(value);
  if (negative) magnitude = 0 - magnitude;
  const int shift = std::countl_zero(magnitude);
  significand_ = magnitude << shift;
  const int exponent = 63 - shift;
  sign_exponent_ = static_cast<std::uint16_t>((exponent + kExponentBias) | (negative ? 0x8000 : 0));
}

}  // namespace numeric
