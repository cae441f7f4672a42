// The formatter's digit generator, visible to its tests.
#pragma once

#include <cstdint>

#include "numeric/extended.h"

namespace numeric::detail {

// |x| = 0.d1...d18 x 10^exponent with d1 != 0: the first 18 significant digits of
// |x| exactly as passed, the last one rounded to nearest, ties to even.
// digits holds d1...d18 as an integer in [10^17, 10^18).
struct EighteenDigits {
  std::uint64_t digits;
  int exponent;
};

// x finite and non-zero (denormals included).
EighteenDigits FirstEighteenDigits(Extended x);

}  // namespace numeric::detail
