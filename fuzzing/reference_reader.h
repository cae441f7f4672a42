// A slow reference for ReadNumber, written step by step from the reader's rule
// with plain strings, and converted by strtold on the whole canonical text (no
// digit limits, no shortcuts). The fuzz target compares the two.
#pragma once

#include <string>
#include <string_view>

namespace fuzz {

struct ReferenceReading {
  enum class Outcome { kValue, kOverflow, kConversionError };
  Outcome outcome;
  double value;           // for kValue, sign of zero included
  std::string canonical;  // integer part, separator, fraction part
  std::string message;    // the fault's what() for the two faults
};

// The reading, valid until the next call.
const ReferenceReading& ReadSlowly(std::string_view input, std::string_view separator);

}  // namespace fuzz
