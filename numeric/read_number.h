// ReadNumber: the tolerant reader for typed numbers. It never rejects a text.
//
// The text gets ".00" appended; a leading "-" negates the result; then "00" is
// put in front. Digits ("0".."9" only) are kept in order; the first non-digit
// ends the integer part and every later non-digit is skipped. The canonical
// text "<integer digits><separator><fraction digits>" is converted correctly
// rounded to 80-bit extended precision, then rounded to double.
// Examples: "12,5" -> 12.5, "1 000" -> 1, "3.14.15" -> 3.1415, "--3" -> -0.3,
//   "-" -> -0.0, "1e3" -> 1.3, "" -> 0.
// Faults: a value that rounds to infinity as a double throws Overflow; a value
// beyond the extended range throws ConversionError carrying the canonical text
// (with the current separator). One linear pass over the text.
#pragma once

#include <string>
#include <string_view>

namespace numeric {

double ReadNumber(std::string_view text);

// The canonical text ReadNumber converts, without the sign: "12,5" -> "0012.500",
// "--3" -> "00.300" (with "." as the current separator).
std::string CanonicalText(std::string_view text);

}  // namespace numeric
