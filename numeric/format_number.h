// FormatNumber: the one conversion that turns every shown number into text.
//
// General format, 15 significant digits, the current decimal separator:
//   * the value as passed (Extended, 64-bit significand) is taken to its first
//     18 significant digits, rounded to nearest (ties to even), then rounded
//     half up to 15 digits; trailing zeros are dropped;
//   * decimal exponent E (value = 0.d1d2... x 10^E): -3 <= E <= 15 gives fixed
//     notation, anything else scientific "d.dddE<E-1>";
//   * zero of either sign is "0"; infinities "INF" / "-INF"; NaN "NAN".
// Examples ("." separator): 1000 -> "1000", 2/343 -> "0.00583090379008746",
//   0.00001 -> "1E-5", 999999999999999.5 -> "1E15", -0.0 -> "0".
// With "," as separator: 12.5 -> "12,5", 1.5e20 -> "1,5E20".
// No locale of the C library is consulted; the text is UTF-8.
#pragma once

#include <string>
#include <string_view>

#include "numeric/extended.h"

namespace numeric {

// A double converts exactly; a product formed in Extended is shown unrounded.
std::string FormatNumber(Extended value);

// The current decimal separator: one character (UTF-8, possibly several bytes).
// Starts as "."; the GUI layer sets it from the user's locale.
std::string DecimalSeparator();
// Sets the separator; anything but one well-formed UTF-8 character is ignored.
void SetDecimalSeparator(std::string_view one_character);

}  // namespace numeric
