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

// Eight bytes of the text at a time: a text of a million digits or blanks is
// read in an eighth of the steps. Each test below is exact for every byte.
using Word = std::uint64_t;
constexpr Word kOnes = 0x0101010101010101ULL;
constexpr Word kHighBits = kOnes * 0x80;
constexpr Word kZeroDigits = kOnes * '0';

Word Load(const char* p) {
  Word word;
  std::memcpy(&word, p, sizeof word);
  return word;
}

// Every byte 0x30..0x39: its high half is 3, and still 3 with 6 added (which
// no byte 0x30..0x3F carries out of).
bool AllDigits(Word word) {
  constexpr Word kHighHalves = kOnes * 0xF0;
  return (word & kHighHalves) == kZeroDigits && ((word + kOnes * 6) & kHighHalves) == kZeroDigits;
}

// Some byte 0x30..0x39: some byte of word ^ "00000000" is below 10 (the lowest
// such byte borrows into its high bit; without one nothing borrows).
bool AnyDigit(Word word) {
  const Word x = word ^ kZeroDigits;
  return ((x - kOnes * 10) & ~x & kHighBits) != 0;
}

// Some byte 0x31..0x39: some byte of word ^ "00000000" is 1..9, each byte
// tested on its own low seven bits (no carry between bytes).
bool AnyNonZeroDigit(Word word) {
  const Word x = word ^ kZeroDigits;
  const Word low = x & (kOnes * 0x7F);
  return ((kOnes * (0x7F + 10) - low) & ~x & (low + kOnes * 0x7F) & kHighBits) != 0;
}

// The end of the digits starting at p.
const char* DigitsEnd(const char* p, const char* end) {
  while (end - p >= 8 && AllDigits(Load(p))) p += 8;
  while (p < end && IsDigit(*p)) ++p;
  return p;
}

// The digits of [p, end) written in order at out; answers the end of those
// written. One byte past them may be written too.
char* CopyDigits(const char* p, const char* end, char* out) {
  for (; end - p >= 8; p += 8) {
    const Word word = Load(p);
    if (AllDigits(word)) {
      std::memcpy(out, &word, sizeof word);
      out += 8;
    } else if (AnyDigit(word)) {
      for (int i = 0; i < 8; ++i) {
        *out = p[i];
        out += IsDigit(p[i]) ? 1 : 0;
      }
    }
  }
  for (; p < end; ++p) {
    *out = *p;
    out += IsDigit(*p) ? 1 : 0;
  }
  return out;
}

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
    const __m128i any =
        _mm_or_si128(_mm_or_si128(hits(p), hits(p + 16)), _mm_or_si128(hits(p + 32), hits(p + 48)));
    if (_mm_movemask_epi8(any) != 0) return true;
  }
  for (; end - p >= 16; p += 16) {
    if (_mm_movemask_epi8(hits(p)) != 0) return true;
  }
#endif
  for (; end - p >= 8; p += 8) {
    if (AnyNonZeroDigit(Load(p))) return true;
  }
  for (; p < end; ++p) {
    if (IsNonZeroDigit(*p)) return true;
  }
  return false;
}

// The canonical text of text (its minus taken off already) whose integer
// digits end at integer_end.
std::string Canonical(std::string_view text, std::size_t integer_end) {
  // Working text: text + ".00"; "00" goes in front.
  const std::string separator = DecimalSeparator();
  std::string canonical;
  canonical.reserve(text.size() + separator.size() + 4);
  canonical.append("00").append(text.substr(0, integer_end)).append(separator);
  // The first non-digit ends the integer part; later non-digits are skipped.
  if (integer_end < text.size()) {
    const std::size_t at = canonical.size();
    canonical.resize(at + text.size() - integer_end);  // room for them and the byte past them
    const char* const rest = text.data() + integer_end + 1;
    char* const digits_end = CopyDigits(rest, text.data() + text.size(), canonical.data() + at);
    canonical.resize(static_cast<std::size_t>(digits_end - canonical.data()));
  }
  // The digits of the appended ".00" (its point is skipped or ends the integer part).
  canonical.append("00");
  return canonical;
}

}  // namespace

std::string CanonicalText(std::string_view text) {
  if (!text.empty() && text.front() == '-') text.remove_prefix(1);
  const char* const begin = text.data();
  return Canonical(text, static_cast<std::size_t>(DigitsEnd(begin, begin + text.size()) - begin));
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

  while (end - p >= 8 && Load(p) == kZeroDigits) p += 8;  // leading zeros of the integer part
  while (p < end && *p == '0') ++p;
  const char* const integer = p;
  p = DigitsEnd(p, end);
  const std::size_t integer_digits = static_cast<std::size_t>(p - integer);
  if (integer_digits >= kBeyondRangeDigits) {
    throw ConversionError(Canonical(text, static_cast<std::size_t>(p - text.data())));
  }
  std::memcpy(digits, integer, integer_digits);
  std::size_t kept = integer_digits;
  long scale = static_cast<long>(integer_digits);

  if (p < end) ++p;  // the first non-digit ends the integer part
  if (kept == 0) {
    // Fraction zeros before the first significant digit; non-digits are skipped.
    std::size_t zeros = 0;
    while (p < end) {
      if (end - p >= 8) {
        const Word word = Load(p);
        const bool zeros_only = word == kZeroDigits;
        if (zeros_only || !AnyDigit(word)) {
          zeros += zeros_only ? 8 : 0;
          if (zeros > kZeroBelow) return negative ? -0.0 : 0.0;
          p += 8;
          continue;
        }
      }
      if (*p == '0') {
        if (++zeros > kZeroBelow) return negative ? -0.0 : 0.0;
      } else if (IsDigit(*p)) {
        break;
      }
      ++p;
    }
    if (p == end) return negative ? -0.0 : 0.0;
    scale = -static_cast<long>(zeros);
  }
  // The next significant digits, up to kKeptDigits; non-digits are skipped.
  // Eight bytes at a time while eight more fit: a word without digits is
  // skipped, one of digits only copied, any other taken byte by byte.
  while (p < end && kept < kKeptDigits) {
    if (end - p >= 8 && kKeptDigits - kept >= 8) {
      const Word word = Load(p);
      if (!AnyDigit(word)) {
        p += 8;
      } else if (AllDigits(word)) {
        std::memcpy(digits + kept, &word, sizeof word);
        kept += 8;
        p += 8;
      } else {
        for (const char* const stop = p + 8; p < stop; ++p) {
          digits[kept] = *p;
          kept += IsDigit(*p) ? 1 : 0;
        }
      }
      continue;
    }
    digits[kept] = *p;
    kept += IsDigit(*p) ? 1 : 0;
    ++p;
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
