// The rounding step shared by Extended's arithmetic and the decimal reader.
//
//   RoundToExtended(false, 0, UInt128{1} << 127, false) == Extended(1)
//   ShiftRightRounded(0b1011, 2, false) == 0b11   (2.75 rounds to 3)
#pragma once

#include <cstdint>

#include "numeric/extended.h"
#include "numeric/internal/uint128.h"

namespace numeric::detail {

// The extended value nearest to (-1)^negative x bits x 2^(exponent - 127), ties to
// even, where bits has its top bit set and sticky says whether anything non-zero
// lies below bits: gradual underflow to denormals and zero, overflow to infinity.
Extended RoundToExtended(bool negative, int exponent, UInt128 bits, bool sticky);

// value x 2^-shift rounded to nearest, ties to even; sticky stands for a non-zero
// remainder below value. shift >= 0.
std::uint64_t ShiftRightRounded(std::uint64_t value, int shift, bool sticky);

}  // namespace numeric::detail
