#include "numeric/extended.h"

#include <bit>
#include <cstring>

#include "numeric/internal/extended_rounding.h"
#include "numeric/internal/uint128.h"

namespace numeric {

using detail::UInt128;

namespace {

constexpr int kBias = Extended::kExponentBias;
constexpr unsigned kTop = Extended::kMaxBiasedExponent;
constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;

// A finite non-zero value: |x| = significand x 2^(exponent - 63), top bit set.
struct Unpacked {
  std::uint64_t significand;
  int exponent;
};

Unpacked Unpack(Extended x) {
  const int biased = static_cast<int>(x.biased_exponent());
  std::uint64_t m = x.significand();
  int exponent = (biased == 0 ? 1 : biased) - kBias;
  const int shift = std::countl_zero(m);
  m <<= shift;
  exponent -= shift;
  return {m, exponent};
}

Extended Quiet(Extended x) {
  return Extended::FromFields(x.significand() | kQuietBit, x.sign_exponent());
}

bool IsSignaling(Extended x) {
  return x.biased_exponent() == kTop && (x.significand() & kQuietBit) == 0;
}

// A NaN, or an operand the x87 unit refuses (unnormal, pseudo-NaN, pseudo-infinity),
// among the operands: the result the unit gives.
bool PassNaN(Extended x, Extended y, Extended& result) {
  // Encodings that are not numbers at all, without the integer bit, give the default NaN.
  auto refused = [](Extended v) {
    return v.biased_exponent() != 0 && (v.significand() & Extended::kIntegerBit) == 0;
  };
  if (refused(x) || refused(y)) {
    result = Extended::DefaultNaN();
    return true;
  }
  const bool x_nan = x.IsNaN();
  const bool y_nan = y.IsNaN();
  if (!x_nan && !y_nan) return false;
  if (x_nan && y_nan) {
    // A quiet NaN beats a signaling one; between two of a kind the larger
    // significand wins, and on a tie the positive one.
    if (IsSignaling(x) != IsSignaling(y)) {
      result = Quiet(IsSignaling(x) ? y : x);
    } else if (x.significand() != y.significand()) {
      result = Quiet(x.significand() > y.significand() ? x : y);
    } else {
      result = Quiet(x.negative() ? y : x);
    }
  } else {
    result = Quiet(x_nan ? x : y);
  }
  return true;
}

// Both operands normal, the calculation's usual case: no NaN, infinity, zero or
// denormal to sort out.
bool BothNormal(Extended x, Extended y) {
  auto normal = [](Extended v) {
    return v.biased_exponent() - 1 < kTop - 1 && (v.significand() & Extended::kIntegerBit) != 0;
  };
  return normal(x) && normal(y);
}

Extended SignedZero(bool negative) { return Extended::FromFields(0, negative ? 0x8000u : 0u); }

}  // namespace

namespace detail {

Extended RoundToExtended(bool negative, int exponent, UInt128 bits, bool sticky) {
  // |x| = bits x 2^(exponent - 127) (+ less than one unit when sticky), bit 127 set.
  const unsigned sign = negative ? 0x8000u : 0u;
  int biased = exponent + kBias;
  // Bits below the significand: 64 for a normal result, more for a denormal one.
  const int dropped = biased >= 1 ? 64 : 64 + 1 - biased;
  if (dropped > 129) return SignedZero(negative);  // below half the least denormal
  std::uint64_t kept;
  bool round_bit;
  bool rest;
  if (dropped == 129) {
    kept = 0;
    round_bit = false;
    rest = true;
  } else if (dropped == 128) {
    kept = 0;
    round_bit = (bits >> 127) != 0;
    rest = (bits << 1) != 0 || sticky;
  } else {
    kept = static_cast<std::uint64_t>(detail::ShiftRight(bits, dropped));
    round_bit = (detail::ShiftRight(bits, dropped - 1) & 1) != 0;
    const UInt128 below = detail::ShiftLeft(bits, 129 - dropped);  // dropped is at least 64 here
    rest = below != 0 || sticky;
  }
  if (round_bit && (rest || (kept & 1) != 0)) {
    ++kept;
    if (kept == 0) {  // 2^64: one binade up
      kept = Extended::kIntegerBit;
      ++biased;
    }
  }
  if (biased < 1) {
    // A denormal, or the least normal when rounding carried into the integer bit.
    biased = (kept & Extended::kIntegerBit) != 0 ? 1 : 0;
  }
  if (biased >= static_cast<int>(kTop)) return Extended::Infinity(negative);
  return Extended::FromFields(kept, static_cast<unsigned>(biased) | sign);
}

std::uint64_t ShiftRightRounded(std::uint64_t value, int shift, bool sticky) {
  // Rounds value x 2^-shift (+ a sticky remainder) to nearest, ties to even.
  if (shift == 0) return value;
  if (shift > 64) return 0;
  const std::uint64_t kept = shift == 64 ? 0 : value >> shift;
  const bool round_bit = ((value >> (shift - 1)) & 1) != 0;
  const std::uint64_t below_mask = shift == 1 ? 0 : (std::uint64_t{1} << (shift - 1)) - 1;
  const bool rest = (value & below_mask) != 0 || sticky;
  return kept + ((round_bit && (rest || (kept & 1) != 0)) ? 1 : 0);
}

}  // namespace detail

double Extended::ToDouble() const {
  const bool is_negative = negative();
  std::uint64_t bits = is_negative ? std::uint64_t{1} << 63 : 0;
  if (IsNaN()) {
    // A NaN keeps its sign and the top of its payload; an encoding without the
    // integer bit (unnormal, pseudo-NaN, pseudo-infinity) gives the default NaN.
    const bool refused = (significand_ & kIntegerBit) == 0;
    const std::uint64_t payload = refused ? 0 : (significand_ >> 11) & ((std::uint64_t{1} << 52) - 1);
    if (refused) bits = std::uint64_t{1} << 63;
    bits |= (std::uint64_t{0x7FF} << 52) | (std::uint64_t{1} << 51) | payload;
  } else if (IsInf()) {
    bits |= std::uint64_t{0x7FF} << 52;
  } else if (!IsZero()) {
    const Unpacked u = Unpack(*this);
    int biased = u.exponent + 1023;
    std::uint64_t m;
    if (biased >= 1) {
      m = detail::ShiftRightRounded(u.significand, 11, false);  // up to 2^53
      if (m == std::uint64_t{1} << 53) {
        m >>= 1;
        ++biased;
      }
    } else {
      m = detail::ShiftRightRounded(u.significand, 11 + 1 - biased, false);
      biased = (m >> 52) != 0 ? 1 : 0;  // rounding may reach the least normal
    }
    if (biased >= 0x7FF) {
      bits |= std::uint64_t{0x7FF} << 52;
    } else {
      bits |= (static_cast<std::uint64_t>(biased) << 52) | (m & ((std::uint64_t{1} << 52) - 1));
    }
  }
  double value;
  std::memcpy(&value, &bits, sizeof value);
  return value;
}

Extended operator*(Extended x, Extended y) {
  const bool negative = x.negative() != y.negative();
  if (!BothNormal(x, y)) [[unlikely]] {
    Extended result;
    if (PassNaN(x, y, result)) return result;
    if (x.IsInf() || y.IsInf()) {
      if (x.IsZero() || y.IsZero()) return Extended::DefaultNaN();
      return Extended::Infinity(negative);
    }
    if (x.IsZero() || y.IsZero()) return SignedZero(negative);
  }
  const Unpacked a = Unpack(x);
  const Unpacked b = Unpack(y);
  UInt128 product = detail::Multiply64(a.significand, b.significand);  // [2^126, 2^128)
  int exponent = a.exponent + b.exponent + 1;
  if ((product >> 127) == 0) {
    product <<= 1;
    --exponent;
  }
  return detail::RoundToExtended(negative, exponent, product, false);
}

Extended operator/(Extended x, Extended y) {
  const bool negative = x.negative() != y.negative();
  if (!BothNormal(x, y)) [[unlikely]] {
    Extended result;
    if (PassNaN(x, y, result)) return result;
    if (x.IsInf()) {
      return y.IsInf() ? Extended::DefaultNaN() : Extended::Infinity(negative);
    }
    if (y.IsInf()) return SignedZero(negative);
    if (y.IsZero()) return x.IsZero() ? Extended::DefaultNaN() : Extended::Infinity(negative);
    if (x.IsZero()) return SignedZero(negative);
  }
  const Unpacked a = Unpack(x);
  const Unpacked b = Unpack(y);
  // (a x 2^64) / b, both significands with their top bit set: the quotient has 65
  // bits when a >= b, and its top bit is then a - b's x 2^64 / b carried over.
  const bool at_least = a.significand >= b.significand;
  const detail::QuotientRemainder divided = detail::Divide128By64(
      at_least ? a.significand - b.significand : a.significand, 0, b.significand);
  const std::uint64_t remainder = divided.remainder;
  UInt128 bits;
  int exponent = a.exponent - b.exponent;
  bool sticky;
  if (at_least) {
    // 65 quotient bits, the remainder below them.
    bits = detail::FromHalves(1, divided.quotient) << 63;
    sticky = remainder != 0;
  } else {
    // 64 quotient bits; one more from the remainder.
    --exponent;
    const UInt128 twice = static_cast<UInt128>(remainder) << 1;
    const bool next = twice >= b.significand;
    bits = detail::FromHalves(divided.quotient, next ? Extended::kIntegerBit : 0);
    sticky = (next ? twice - b.significand : twice) != 0;
  }
  return detail::RoundToExtended(negative, exponent, bits, sticky);
}

bool operator==(Extended x, Extended y) {
  if (x.IsNaN() || y.IsNaN()) return false;
  if (x.IsZero() && y.IsZero()) return true;
  if (x.IsZero() || y.IsZero() || x.negative() != y.negative()) return false;
  if (x.IsInf() || y.IsInf()) return x.IsInf() && y.IsInf();
  const Unpacked a = Unpack(x);
  const Unpacked b = Unpack(y);
  return a.exponent == b.exponent && a.significand == b.significand;
}

bool operator<(Extended x, Extended y) {
  if (x.IsNaN() || y.IsNaN()) return false;
  if (x.IsZero() && y.IsZero()) return false;
  // Orders magnitudes; infinities above every finite value, zero below.
  auto magnitude_less = [](Extended p, Extended q) {
    if (p.IsInf()) return false;
    if (q.IsInf()) return true;
    if (q.IsZero()) return false;
    if (p.IsZero()) return true;
    const Unpacked a = Unpack(p);
    const Unpacked b = Unpack(q);
    return a.exponent != b.exponent ? a.exponent < b.exponent : a.significand < b.significand;
  };
  const bool x_negative = x.negative() && !x.IsZero();
  const bool y_negative = y.negative() && !y.IsZero();
  if (x_negative != y_negative) return x_negative;
  return x_negative ? magnitude_less(y, x) : magnitude_less(x, y);
}

}  // namespace numeric
