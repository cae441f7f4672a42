// A slow reference for ReadNumber, written step by step from the reader's rule
// with plain strings, and converted by strtold on the whole canonical text (no
// digit limits, no shortcuts). The fuzz targets compare the two.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

// The reading of one text, for every separator: the canonical text is
// integer + separator + fraction, and a ConversionError's message is
// "'" + that canonical text + kConversionTail.
struct ReferenceReading {
  enum class Outcome { kValue, kOverflow, kConversionError };
  Outcome outcome;
  double value;          // for kValue, sign of zero included
  std::string integer;   // the canonical text's digits before the separator
  std::string fraction;  // and after it
};

inline constexpr std::string_view kConversionTail = "' is not a valid floating point value";
inline constexpr std::string_view kOverflowMessage = "Floating point overflow";

// The reading, valid until the next call. The value never depends on the
// separator, so one reading serves all of them.
const ReferenceReading& ReadSlowly(std::string_view input);

}  // namespace fuzz
