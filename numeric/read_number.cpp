#include "numeric/read_number.h"

#include <cstdint>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "numeric/checked_arith.h"
#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/internal/decimal_to_extended.h"

namespace numeric {
namespace {

// Significant digits kept for the conversion. The exact decimal form of any point
// halfway between two extended values has at most about 11520 significant digits
// (an odd 65-bit number times 2^-16446), so the kept digits plus one sticky digit
// standing for everything after them round exactly as the whole text does (the
// conversion itself relies on the same bound).
constexpr std::size_t kKeptDigits = 12000;

// An integer part of this many significant digits is at least 10^4933, beyond
// the extended range (about 1.19e4932).
constexpr std::size_t kBeyondRangeDigits = 4934;
static_assert(kBeyondRangeDigits < kKeptDigits, "the whole integer part is kept");

// With no integer digits, more leading fraction zeros than this put the value
// below 10^-4960, under half the smallest extended denormal (about 1.8e-4951):
// it reads as zero whatever follows.
constexpr std::size_t kZeroBelow = 4960;

bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
bool IsNonZeroDigit(char c) { return static_cast<unsigned char>(c - '1') < 9; }

// Whether [p, end) holds any of the bytes '1'..'9'.
bool AnyNonZeroDigit(const char* p, const char* end) {
#if defined(__SSE2__)
  // Adding 0x80 - '1' maps '1'..'9', and only them, to the signed bytes -128..-120.
  const __m128i bias = _mm_set1_epi8(static_cast<char>(0x80 - '1'));
  const __m128i limit = _mm_set1_epi8(static_cast<char>(-128 + 9));
  auto hits = [&](const char* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    return _mm_cmplt_epi8(_mm_add_epi8(bytes, bias), limit);
  };
  for (; end - p >= 64; p += 64) {
    const __m128i any = _mm_or_si128(_mm_or_si128(hits(p), hits(p + 16)),
                                     _mm_or_si128(hits(p + 32), hits(p + 48)));
    if (_mm_movemask_epi8(any) != 0) return true;
  }
  for (; end - p >= 16; p += 16) {
    if (_mm_movemask_epi8(hits(p)) != 0) return true;
  }
#endif
  for (; p < end; ++p) {
    if (IsNonZeroDigit(*p)) return true;
  }
  return false;
}

}  // namespace

std::string CanonicalText(std::string_view text) {
  // Working text: text + ".00"; a leading minus is taken off; "00" goes in front.
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const std::string separator = DecimalSeparator();
  std::string canonical(text.size() + separator.size() + 4, '\0');
  char* out = canonical.data();
  *out++ = '0';
  *out++ = '0';
  const char* p = text.data();
  const char* const end = p + text.size();
  for (; p < end && IsDigit(*p); ++p) *out++ = *p;
  std::memcpy(out, separator.data(), separator.size());
  out += separator.size();
  // The first non-digit ends the integer part; later non-digits are skipped.
  if (p < end) {
    for (++p; p < end; ++p) {
      *out = *p;
      out += IsDigit(*p) ? 1 : 0;
    }
  }
  // The digits of the appended ".00" (its point is skipped or ends the integer part).
  *out++ = '0';
  *out++ = '0';
  canonical.resize(static_cast<std::size_t>(out - canonical.data()));
  return canonical;
}

double ReadNumber(std::string_view text) {
  const std::string_view whole = text;
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  const char* p = text.data();
  const char* const end = p + text.size();

  // One pass: the value is 0.<significant digits> x 10^scale. The digits after
  // the first kKeptDigits significant ones only matter as a sticky non-zero digit.
  char digits[kKeptDigits + 1];

  while (p < end && *p == '0') ++p;  // leading zeros of the integer part
  const char* const integer = p;
  while (p < end && IsDigit(*p)) ++p;
  const std::size_t integer_digits = static_cast<std::size_t>(p - integer);
  if (integer_digits >= kBeyondRangeDigits) throw ConversionError(CanonicalText(whole));
  std::memcpy(digits, integer, integer_digits);
  std::size_t kept = integer_digits;
  long scale = static_cast<long>(integer_digits);

  if (p < end) ++p;  // the first non-digit ends the integer part
  if (kept == 0) {
    // Fraction zeros before the first significant digit; non-digits are skipped.
    std::size_t zeros = 0;
    for (; p < end; ++p) {
      if (*p == '0') {
        if (++zeros > kZeroBelow) return negative ? -0.0 : 0.0;
      } else if (IsDigit(*p)) {
        break;
      }
    }
    if (p == end) return negative ? -0.0 : 0.0;
    scale = -static_cast<long>(zeros);
  }
  for (; p < end && kept < kKeptDigits; ++p) {
    digits[kept] = *p;
    kept += IsDigit(*p) ? 1 : 0;
  }
  char* out = digits + kept;
  if (AnyNonZeroDigit(p, end)) {
    *out++ = '1';
  } else {
    while (out > digits + 1 && out[-1] == '0') --out;  // trailing zeros change nothing
  }
  const std::string_view significant(digits, static_cast<std::size_t>(out - digits));
  const Extended extended = detail::DecimalToExtended(significant, scale);
  if (extended.IsInf()) throw ConversionError(CanonicalText(whole));
  const double value = StoreDouble(extended);
  return negative ? -value : value;
}

}  // namespace numeric
