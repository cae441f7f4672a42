/*
 * Holds the reader under test to the reference's reading of one text and aborts at the first
 * disagreement. CheckReading takes a single reference reading and hands it to Check for each
 * separator it tries; Check compares the canonical text first, then the value or the fault and its
 * message. The separator stays set in the numeric library between calls, so Check sets it before
 * reading anything. Fail does not return, so each step can rely on the earlier ones having passed.
 */
#include "read_number_check.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <initializer_list>
#include <string>
#include <typeinfo>

#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "reference_reader.h"
#include "report.h"

namespace fuzz {
namespace {

using Outcome = ReferenceReading::Outcome;

std::string Bits(double value) {
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  char text[64];
  // The longest finite double takes 24 characters here, such as -1.7976931348623157e+308, and the
  // hex part 21, so 64 bytes are enough.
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

// Whether text is exactly the pieces one after another; nothing is joined for
// the comparison, so a text of thousands of bytes is not copied again.
bool IsJoined(std::string_view text, std::initializer_list<std::string_view> pieces) {
  for (const std::string_view piece : pieces) {
    // substr stops at the end of text, so a text that runs out compares unequal instead of
    // throwing; a match also proves that remove_prefix stays within bounds.
    if (text.substr(0, piece.size()) != piece) return false;
    text.remove_prefix(piece.size());
  }
  return text.empty();
}

// Checks the reader on text with one separator against the reference's reading.
void Check(std::string_view text, const ReferenceReading& expected, const char* separator) {
  numeric::SetDecimalSeparator(separator);
  // What a failure says, built only when one is reported.
  const auto note = [&] { return std::string(" (separator \"") + separator + "\")"; };
  const auto expected_canonical = [&] { return expected.integer + separator + expected.fraction; };

  const std::string canonical = numeric::CanonicalText(text);
  // For "-1,5" the reference holds "001" and "500", so with "." the canonical text must be
  // "001.500": the minus sign is not part of it.
  if (!IsJoined(canonical, {expected.integer, separator, expected.fraction})) {
    Fail(text, "CanonicalText gave \"" + Printable(canonical) + "\", expected \"" +
                   Printable(expected_canonical()) + "\"" + note());
  }

  try {
    const double value = numeric::ReadNumber(text);
    if (expected.outcome != Outcome::kValue) {
      Fail(text, "ReadNumber returned " + Bits(value) + ", expected " + OutcomeName(expected.outcome) +
                     note());
    }
    // With == a result of 0.0 would pass for "-0", where the reference gives -0.0.
    if (std::memcmp(&value, &expected.value, sizeof value) != 0) {
      Fail(text, "ReadNumber returned " + Bits(value) + ", expected " + Bits(expected.value) + note());
    }
  } catch (const std::exception& fault) {
    // typeid compares the exact dynamic type, so a class derived from either fault counts as
    // neither.
    const bool overflow = typeid(fault) == typeid(numeric::Overflow);
    const bool conversion = typeid(fault) == typeid(numeric::ConversionError);
    if (!overflow && !conversion) {
      Fail(text, std::string("ReadNumber threw ") + typeid(fault).name() + ": " + fault.what() + note());
    }
    const Outcome got = overflow ? Outcome::kOverflow : Outcome::kConversionError;
    if (got != expected.outcome) {
      Fail(text, std::string("ReadNumber threw ") + OutcomeName(got) + ", expected " +
                     (expected.outcome == Outcome::kValue ? Bits(expected.value)
                                                          : OutcomeName(expected.outcome)) +
                     note());
    }
    // kConversionTail begins with the closing quote, so only the opening one is a piece here.
    const bool message_agrees =
        overflow ? IsJoined(fault.what(), {kOverflowMessage})
                 : IsJoined(fault.what(), {"'", expected.integer, separator, expected.fraction,
                                           kConversionTail});
    if (!message_agrees) {
      const std::string message = overflow ? std::string(kOverflowMessage)
                                           : "'" + expected_canonical() + std::string(kConversionTail);
      Fail(text, "fault message \"" + Printable(fault.what()) + "\", expected \"" + Printable(message) +
                     "\"" + note());
    }
  }
}

}  // namespace

void CheckReading(std::string_view text) {
  // The reference reads the text once: only a fault's message and the canonical
  // text depend on the separator.
  const ReferenceReading& expected = ReadSlowly(text);
  // expected refers to storage that the next ReadSlowly call refills; Check makes no such call.
  Check(text, expected, ".");
  if (expected.outcome == Outcome::kConversionError) {
    Check(text, expected, ",");
    Check(text, expected, "\xD9\xAB");
  }
  numeric::SetDecimalSeparator(".");
}

}  // namespace fuzz
