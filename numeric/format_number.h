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

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "numeric/extended.h"

namespace numeric {

// A double converts exactly; a product formed in Extended is shown unrounded.
std::string FormatNumber(Extended value);

// The same text held in place, for a caller that only passes it on (the model
// publishes six numbers for every row of a CSV list): nothing is allocated.
//   const numeric::NumberText text = numeric::FormatNumberText(12.5);
//   std::string_view shown = text;  // "12.5", valid while text lives
class NumberText {
 public:
  // The longest text: "-d" + a 4-byte separator + 14 digits + "E-4951".
  static constexpr std::size_t kCapacity = 32;

  std::string_view view() const { return {data_, size_}; }
  operator std::string_view() const { return view(); }  // NOLINT(google-explicit-constructor)

 private:
  friend NumberText FormatNumberText(Extended value);
  char data_[kCapacity];
  std::uint8_t size_ = 0;
};
NumberText FormatNumberText(Extended value);

// The current decimal separator: one character (UTF-8, possibly several bytes).
// Starts as "."; the GUI layer sets it from the user's locale.
std::string DecimalSeparator();
// Sets the separator; anything but one well-formed UTF-8 character is ignored.
void SetDecimalSeparator(std::string_view one_character);

}  // namespace numeric
