// ReadNumber on any bytes: it returns a double or throws exactly Overflow or
// ConversionError, and agrees with the slow reference in value (bit for bit, so
// the sign of zero counts), fault and message, and CanonicalText agrees too.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <exception>
#include <string>
#include <string_view>
#include <typeinfo>

#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "reference_reader.h"
#include "report.h"

namespace {

using fuzz::Fail;
using Outcome = fuzz::ReferenceReading::Outcome;

std::string Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[64];
  std::snprintf(text, sizeof text, "%.17g (0x%016llx)", value, static_cast<unsigned long long>(bits));
  return text;
}

const char* OutcomeName(Outcome outcome) {
  switch (outcome) {
    case Outcome::kValue: return "a value";
    case Outcome::kOverflow: return "Overflow";
    case Outcome::kConversionError: return "ConversionError";
  }
  return "?";
}

// Reads text with the given separator and checks the result against the reference;
// returns the reference's outcome.
Outcome Check(std::string_view text, const char* separator) {
  numeric::SetDecimalSeparator(separator);
  const fuzz::ReferenceReading& expected = fuzz::ReadSlowly(text, separator);
  const std::string sep_note = std::string(" (separator \"") + separator + "\")";

  if (numeric::CanonicalText(text) != expected.canonical) {
    Fail(text, "CanonicalText gave \"" + fuzz::Printable(numeric::CanonicalText(text)) +
                   "\", expected \"" + fuzz::Printable(expected.canonical) + "\"" + sep_note);
  }

  try {
    const double value = numeric::ReadNumber(text);
    if (expected.outcome != Outcome::kValue) {
      Fail(text, "ReadNumber returned " + Bits(value) + ", expected " + OutcomeName(expected.outcome) +
                     sep_note);
    }
    if (std::memcmp(&value, &expected.value, sizeof value) != 0) {
      Fail(text, "ReadNumber returned " + Bits(value) + ", expected " + Bits(expected.value) + sep_note);
    }
  } catch (const std::exception& fault) {
    const bool overflow = typeid(fault) == typeid(numeric::Overflow);
    const bool conversion = typeid(fault) == typeid(numeric::ConversionError);
    if (!overflow && !conversion) {
      Fail(text, std::string("ReadNumber threw ") + typeid(fault).name() + ": " + fault.what() + sep_note);
    }
    const Outcome got = overflow ? Outcome::kOverflow : Outcome::kConversionError;
    if (got != expected.outcome) {
      Fail(text, std::string("ReadNumber threw ") + OutcomeName(got) + ", expected " +
                     (expected.outcome == Outcome::kValue ? Bits(expected.value)
                                                          : OutcomeName(expected.outcome)) +
                     sep_note);
    }
    if (fault.what() != expected.message) {
      Fail(text, "fault message \"" + fuzz::Printable(fault.what()) + "\", expected \"" +
                     fuzz::Printable(expected.message) + "\"" + sep_note);
    }
  }
  return expected.outcome;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // The value never depends on the separator; a ConversionError's message does,
  // so faults are read again with a comma and with a two-byte separator (U+066B).
  if (Check(text, ".") == Outcome::kConversionError) {
    Check(text, ",");
    Check(text, "\xD9\xAB");
  }
  numeric::SetDecimalSeparator(".");
  return 0;
}
