// Decimal text to Extended, correctly rounded over the whole extended range: the
// conversion behind the number reader, free of any locale.
//
// digits holds only '0'..'9' (any number of them, leading and trailing zeros
// included) and stands for 0.<digits> x 10^exponent. The result is the extended
// value nearest to it, ties to even: an infinity at and beyond the rounding
// boundary above the largest finite value (about 1.19e4932), zero (or a
// denormal) below the normal range.
//   DecimalToExtended("125", 2) == Extended(12.5)
//   DecimalToExtended("1", -4951).IsZero()   (below half the least denormal)
//   DecimalToExtended("2", 4933).IsInf()
#pragma once

#include <string_view>

#include "numeric/extended.h"

namespace numeric::detail {

Extended DecimalToExtended(std::string_view digits, long exponent);

}  // namespace numeric::detail
