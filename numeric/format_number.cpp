#include "numeric/format_number.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "numeric/internal/big_unsigned.h"
#include "numeric/internal/decimal_digits.h"
#include "numeric/internal/pow10_table.h"
#include "numeric/internal/uint128.h"

namespace numeric {
namespace detail {
namespace {

#include "numeric/internal/pow10_table.inc"

static_assert(sizeof kPow10Table / sizeof kPow10Table[0] == kPow10Entries);

// c(q), rebuilt from the table's entry at or below q (exact: the generator checks
// every q).
UInt128 Pow10Of(int q) {
  const int index = (q - kMinPow10) / kPow10Step;
  const int base = kMinPow10 + kPow10Step * index;
  return RebuildPow10(kPow10Table[index], base, q - base);
}

constexpr std::uint64_t kPow10_17 = 100000000000000000u;
constexpr std::uint64_t kPow10_18 = 1000000000000000000u;

// Whether y = m x 2^e x 10^q, known to lie within a hair of n + 1/2, rounds up to
// n + 1 (ties to even). Compares 2y with 2n + 1 exactly:
//   2y = m x 5^q x 2^(e+q+1).
[[gnu::noinline]] bool ExactlyRoundsUp(std::uint64_t m, int e, int q, std::uint64_t n) {
  // Both sides stay below 2^11700 over the whole extended range.
  using Big = BigUnsigned<200>;
  Big left(m);
  Big right(2 * static_cast<UInt128>(n) + 1);
  const int twos = e + q + 1;
  if (q >= 0) {
    left.MultiplyPow5(q);
  } else {
    right.MultiplyPow5(-q);
  }
  if (twos >= 0) {
    left.ShiftLeft(twos);
  } else {
    right.ShiftLeft(-twos);
  }
  const int order = Compare(left, right);
  return order > 0 || (order == 0 && (n & 1) != 0);
}

// m has its top bit set; |x| = m x 2^e.
EighteenDigits Generate(std::uint64_t m, int e) {
  // 10^k <= |x| < 10^(k+1) with k = FloorLog10Pow2(e + 63) or one more; scaling by
  // 10^q, q = 17 - k, brings |x| to [10^17, 10^18).
  int q = kGeneratedDigits - 1 - FloorLog10Pow2(e + 63);
  for (;;) {
    const UInt128 power = Pow10Of(q);
    // P = m x c(q), 192 bits; y = |x| 10^q lies in [P, P + m) / 2^s.
    const UInt128 low = Multiply64(m, LowHalf(power));
    const UInt128 high = Multiply64(m, HighHalf(power));
    const std::uint64_t p0 = LowHalf(low);
    const UInt128 p_top = high + HighHalf(low);  // P >> 64
    // s = -(e + t(q)) lies in [130, 135]: P has 191 or 192 bits, y 57 to 61.
    const int shift = 127 - e - FloorLog2Pow10(q) - 64;
    std::uint64_t n = LowHalf(ShiftRight(p_top, shift));
    if (n >= kPow10_18) {  // the estimate of k was one short
      --q;
      continue;
    }
    // The fraction f = P mod 2^s as f_high:p0, against half = 2^(s-1).
    const UInt128 f_high = p_top & (ShiftLeft(1, shift) - 1);
    const UInt128 half_high = ShiftLeft(1, shift - 1);
    const bool above_half = f_high > half_high || (f_high == half_high && p0 != 0);
    bool up;
    if (q >= 0 && q <= kExactPow10Max) {
      // c(q) is exact: y = P / 2^s.
      up = above_half || (f_high == half_high && p0 == 0 && (n & 1) != 0);
    } else if (above_half) {
      up = true;  // y >= f > half; even past n + 1 it is nearest to n + 1
    } else {
      std::uint64_t end_low = p0 + m;
      const UInt128 end_high = f_high + (end_low < p0 ? 1 : 0);
      const bool below_half = end_high < half_high || (end_high == half_high && end_low == 0);
      up = below_half ? false : ExactlyRoundsUp(m, e, q, n);
    }
    n += up ? 1 : 0;
    int exponent = kGeneratedDigits - q;
    if (n == kPow10_18) {
      n = kPow10_17;
      ++exponent;
    }
    return {n, exponent};
  }
}

}  // namespace

EighteenDigits FirstEighteenDigits(Extended x) {
  const int biased = static_cast<int>(x.biased_exponent());
  if (biased == 0) {
    const int shift = std::countl_zero(x.significand());
    return Generate(x.significand() << shift, 1 - Extended::kExponentBias - 63 - shift);
  }
  return Generate(x.significand(), biased - Extended::kExponentBias - 63);
}

}  // namespace detail

namespace {

// The separator's bytes (one UTF-8 character, at most 4 bytes), kept so that the
// formatter copies a fixed 4 bytes and advances by the size.
struct Separator {
  char bytes[4];
  std::uint8_t size;
};
Separator& SeparatorStorage() {
  static Separator separator = {{'.', 0, 0, 0}, 1};
  return separator;
}

// Whether text is exactly one well-formed UTF-8 character: a lead byte and as many
// continuation bytes as it announces, four bytes at the most. (Counting lead bytes
// alone would let a lead byte with any number of continuation bytes through.)
bool IsOneCharacter(std::string_view text) {
  if (text.empty()) return false;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 0;
  if (lead < 0x80) {
    length = 1;
  } else if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
  } else {
    return false;  // a continuation byte, an overlong lead or beyond U+10FFFF
  }
  if (text.size() != length) return false;
  for (std::size_t i = 1; i < length; ++i) {
    if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) return false;
  }
  return true;
}

constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the count low digits of value (with leading zeros) to out, a pair at a
// time from the end. Worked in 32 bits: a 32-bit division by a constant is a
// multiplication everywhere, a 64-bit one a real division where the processor
// has no 64 x 64 -> 128-bit product (WebAssembly).
void WriteDigits(std::uint32_t value, char* out, int count) {
  char* end = out + count;
  for (; count >= 2; count -= 2) {
    end -= 2;
    std::memcpy(end, kDigitPairs + 2 * (value % 100), 2);
    value /= 100;
  }
  if (count == 1) end[-1] = static_cast<char>('0' + value % 10);
}

// The layout's pieces are copied a fixed 16 (or 4) bytes at a time into a buffer
// with room past the text, and the end moves by the piece's real size: a copy of
// a known size is a few loads and stores, one of a varying size a call.
constexpr int kPiece = 16;

char* AppendDigits(char* out, const char* digits, int count) {  // count <= kPiece
  std::memcpy(out, digits, kPiece);
  return out + count;
}

char* AppendZeros(char* out, int count) {  // count <= kPiece
  std::memset(out, '0', kPiece);
  return out + count;
}

char* AppendSeparator(char* out, const Separator& separator) {
  std::memcpy(out, separator.bytes, sizeof separator.bytes);
  return out + separator.size;
}

char* AppendInteger(char* out, int value) {
  if (value < 0) {
    *out++ = '-';
    value = -value;
  }
  char reversed[8];
  int size = 0;
  do {
    reversed[size++] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value != 0);
  while (size > 0) *out++ = reversed[--size];
  return out;
}

// The digits (no trailing zeros, first non-zero; kPiece readable bytes from each
// place a piece starts) with the decimal exponent E (value = 0.digits x 10^E) in
// fixed or scientific notation, into text (NumberText::kCapacity + kPiece bytes).
std::size_t Layout(const char* digits, int count, int exponent, bool negative, char* text) {
  const Separator& separator = SeparatorStorage();
  char* out = text;
  if (negative) *out++ = '-';
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      *out++ = '0';
      out = AppendSeparator(out, separator);
      out = AppendZeros(out, -exponent);
      out = AppendDigits(out, digits, count);
    } else if (count <= exponent) {
      out = AppendDigits(out, digits, count);
      out = AppendZeros(out, exponent - count);
    } else {
      out = AppendDigits(out, digits, exponent);
      out = AppendSeparator(out, separator);
      out = AppendDigits(out, digits + exponent, count - exponent);
    }
  } else {
    *out++ = digits[0];
    if (count > 1) {
      out = AppendSeparator(out, separator);
      out = AppendDigits(out, digits + 1, count - 1);
    }
    *out++ = 'E';
    out = AppendInteger(out, exponent - 1);
  }
  return static_cast<std::size_t>(out - text);
}

}  // namespace

NumberText FormatNumberText(Extended value) {
  NumberText result;
  char text[NumberText::kCapacity + kPiece];
  std::size_t size;
  if (value.IsNaN()) {  // unnormals too: the x87 unit refuses them as operands
    std::memcpy(text, "NAN", size = 3);
  } else if (value.IsInf()) {
    if (value.negative()) {
      std::memcpy(text, "-INF", size = 4);
    } else {
      std::memcpy(text, "INF", size = 3);
    }
  } else if (value.significand() == 0) {
    text[0] = '0';
    size = 1;
  } else {
    const detail::EighteenDigits eighteen = detail::FirstEighteenDigits(value);
    // Half up to 15 digits, top_nine x 10^6 + low_six, from the 18 split once
    // into 9 and 9.
    constexpr std::uint32_t kPow10_6 = 1000000, kPow10_8 = 100000000, kPow10_9 = 1000000000;
    auto top_nine = static_cast<std::uint32_t>(eighteen.digits / kPow10_9);
    const auto bottom_nine =
        static_cast<std::uint32_t>(eighteen.digits - std::uint64_t{top_nine} * kPow10_9);
    std::uint32_t low_six = bottom_nine / 1000 + (bottom_nine % 1000 >= 500 ? 1 : 0);
    int exponent = eighteen.exponent;
    if (low_six == kPow10_6) {
      low_six = 0;
      ++top_nine;
    }
    if (top_nine == kPow10_9) {  // 10^15: one more digit before the point
      top_nine = kPow10_8;
      ++exponent;
    }
    // Room for a piece starting at any digit.
    char digits[15 + kPiece] = {};
    WriteDigits(top_nine, digits, 9);
    WriteDigits(low_six, digits + 9, 6);
    int count = 15;
    while (digits[count - 1] == '0') --count;
    size = Layout(digits, count, exponent, value.negative(), text);
  }
  std::memcpy(result.data_, text, NumberText::kCapacity);
  result.size_ = static_cast<std::uint8_t>(size);
  return result;
}

std::string FormatNumber(Extended value) { return std::string(FormatNumberText(value).view()); }

std::string DecimalSeparator() {
  const Separator& separator = SeparatorStorage();
  return std::string(separator.bytes, separator.size);
}

void SetDecimalSeparator(std::string_view one_character) {
  if (!IsOneCharacter(one_character)) return;
  Separator& separator = SeparatorStorage();
  std::memcpy(separator.bytes, one_character.data(), one_character.size());
  separator.size = static_cast<std::uint8_t>(one_character.size());
}

}  // namespace numeric
