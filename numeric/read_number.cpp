#include "numeric/read_number.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <string>

#include "numeric/checked_arith.h"
#include "numeric/fault.h"
#include "numeric/format_number.h"

namespace numeric {
namespace {

// Significant fraction digits kept for the conversion. The exact decimal form of
// any point halfway between two extended values has fewer significant digits than
// this, so the kept digits plus one sticky digit round exactly as the whole text.
constexpr std::size_t kKeptDigits = 12000;

// An integer part of this many significant digits is at least 10^4933, beyond
// the extended range (about 1.19e4932).
constexpr std::size_t kBeyondRangeDigits = 4934;

locale_t ClassicLocale() {
  static locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  return classic;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

std::string JoinCanonical(std::string_view integer, std::string_view fraction) {
  std::string text;
  const std::string separator = DecimalSeparator();
  text.reserve(integer.size() + separator.size() + fraction.size());
  text.append(integer).append(separator).append(fraction);
  return text;
}

// The two digit runs of a working text, and its sign.
struct Parts {
  bool negative = false;
  std::string integer;
  std::string fraction;
};

Parts Split(std::string_view text) {
  // Working text: text + ".00"; a leading minus is taken off; "00" goes in front.
  Parts parts;
  if (!text.empty() && text.front() == '-') {
    parts.negative = true;
    text.remove_prefix(1);
  }
  parts.integer = "00";
  std::size_t position = 0;
  for (; position < text.size() && IsDigit(text[position]); ++position) {
    parts.integer.push_back(text[position]);
  }
  if (position < text.size()) {
    // The first non-digit ends the integer part; later non-digits are skipped.
    parts.fraction.reserve(text.size() - position + 2);
    for (++position; position < text.size(); ++position) {
      if (IsDigit(text[position])) parts.fraction.push_back(text[position]);
    }
  }
  // The digits of the appended ".00" (its point is skipped or ends the integer part).
  parts.fraction += "00";
  return parts;
}

}  // namespace

std::string CanonicalText(std::string_view text) {
  const Parts parts = Split(text);
  return JoinCanonical(parts.integer, parts.fraction);
}

double ReadNumber(std::string_view text) {
  const Parts parts = Split(text);
  const bool negative = parts.negative;
  const std::string& integer = parts.integer;
  const std::string& fraction = parts.fraction;

  // Compact form for the conversion: significant integer digits, a point, and the
  // fraction digits up to kKeptDigits significant ones with a sticky digit.
  const std::size_t first_significant = integer.find_first_not_of('0');
  const std::string_view significant_integer =
      first_significant == std::string::npos
          ? std::string_view()
          : std::string_view(integer).substr(first_significant);
  if (significant_integer.size() >= kBeyondRangeDigits) {
    throw ConversionError(JoinCanonical(integer, fraction));
  }
  std::string compact;
  compact.reserve(significant_integer.size() + kKeptDigits + 4);
  compact.push_back('0');
  compact.append(significant_integer);
  compact.push_back('.');
  std::size_t budget = kKeptDigits > significant_integer.size()
                           ? kKeptDigits - significant_integer.size()
                           : 0;
  bool counting = !significant_integer.empty();
  std::size_t index = 0;
  if (!counting) {
    // More leading fraction zeros than this put the value below half the smallest
    // extended denormal (about 1.8e-4951): it reads as zero.
    constexpr std::size_t kZeroBelow = 4960;
    const std::size_t leading = std::min(fraction.find_first_not_of('0'), fraction.size());
    if (leading > kZeroBelow) return negative ? -0.0 : 0.0;
  }
  for (; index < fraction.size(); ++index) {
    const char digit = fraction[index];
    if (!counting && digit != '0') counting = true;
    if (counting) {
      if (budget == 0) break;
      --budget;
    }
    compact.push_back(digit);
  }
  if (index < fraction.size() &&
      fraction.find_first_not_of('0', index) != std::string::npos) {
    compact.push_back('1');
  }

  errno = 0;
  char* end = nullptr;
  const long double extended = strtold_l(compact.c_str(), &end, ClassicLocale());
  if (std::isinf(extended)) {
    throw ConversionError(JoinCanonical(integer, fraction));
  }
  const double value = StoreDouble(extended);
  return negative ? -value : value;
}

}  // namespace numeric
