// The exact reference the formatter's tests compare with: glibc's printf of the
// long double itself (exact at any digit count), pinned to the C locale, then the
// display rounding and layout written out the plain way.
#pragma once

#include <cstdint>
#include <string>

#include "numeric/internal/x87.h"

namespace numeric_test {

struct ReferenceDigits {
  std::uint64_t digits;  // d1...d18, in [10^17, 10^18)
  int exponent;          // |x| = 0.d1...d18 x 10^exponent
};

#if CALC_HAVE_X87_REFERENCE
// x finite and non-zero.
ReferenceDigits ReferenceEighteenDigits(long double x);

// FormatNumber's text for x, "." as separator, from ReferenceEighteenDigits.
std::string ReferenceFormat(long double x);
#endif

// The display text for given 18 digits, sign and exponent.
std::string ReferenceLayout(const ReferenceDigits& eighteen, bool negative);

}  // namespace numeric_test
