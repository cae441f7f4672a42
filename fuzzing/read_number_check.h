// The checks of the reader's fuzz targets, on one text: ReadNumber returns a
// double or throws exactly Overflow or ConversionError, and agrees with the slow
// reference in value (bit for bit, so the sign of zero counts), fault and
// message, and CanonicalText agrees too. A failed check aborts (report.h).
#pragma once

#include <string_view>

namespace fuzz {

// With "." as the separator; a text that does not convert again with "," and
// with a two-byte separator (U+066B), its fault's message naming each. Leaves
// "." as the separator.
void CheckReading(std::string_view text);

}  // namespace fuzz
