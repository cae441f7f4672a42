/*
 * Derives the expected texts for the formatter tests in two rounding steps.
 * ReferenceEighteenDigits has snprintf round the absolute value to 18 digits, and ReferenceLayout
 * rounds those to 15, strips trailing zeros and picks the notation. ReferenceFormat chains the two
 * and takes the sign from x itself.
 */
#include "reference_format.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#if CALC_HAVE_X87_REFERENCE
#include <locale.h>

#include "numeric/internal/c_locale.h"
#endif

namespace numeric_test {

#if CALC_HAVE_X87_REFERENCE
ReferenceDigits ReferenceEighteenDigits(long double x) {
  char buffer[64];  // d.ddddddddddddddddde[+-]X
  const locale_t previous = uselocale(numeric::detail::CLocale());
  std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(x));
  uselocale(previous);
  ReferenceDigits result{static_cast<std::uint64_t>(buffer[0] - '0'), 0};
  for (int i = 2; i < 19; ++i) result.digits = result.digits * 10 + (buffer[i] - '0');
  // The exponent starts at offset 20, after the 'e', and belongs to the form d.ddd; adding one
  // suits 0.ddd. So 12.5 prints as 1.25...e+01 and gives exponent 2.
  result.exponent = std::atoi(buffer + 20) + 1;
  return result;
}
#endif

std::string ReferenceLayout(const ReferenceDigits& eighteen, bool negative) {
  std::string digits = std::to_string(eighteen.digits);
  int exponent = eighteen.exponent;
  // Half up to 15 digits.
  const bool up = digits[15] >= '5';
  digits.resize(15);
  if (up) {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      // All fifteen digits were nines: 999999999999999500 with exponent 15 becomes "1" with
      // exponent 16, which is laid out as 1E15.
      digits = "1";
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (digits.size() > 1 && digits.back() == '0') digits.pop_back();

  const int count = static_cast<int>(digits.size());
  std::string text = negative ? "-" : "";
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      text += "0." + std::string(static_cast<std::size_t>(-exponent), '0') + digits;
    } else if (count <= exponent) {
      text += digits + std::string(static_cast<std::size_t>(exponent - count), '0');
    } else {
      text += digits.substr(0, exponent) + "." + digits.substr(exponent);
    }
    return text;
  }
  text += digits.substr(0, 1);
  if (count > 1) text += "." + digits.substr(1);
  return text + "E" + std::to_string(exponent - 1);
}

#if CALC_HAVE_X87_REFERENCE
std::string ReferenceFormat(long double x) {
  return ReferenceLayout(ReferenceEighteenDigits(x), std::signbit(x));
}
#endif

}  // namespace numeric_test
