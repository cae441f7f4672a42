#include "reference_reader.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "numeric/internal/c_locale.h"

namespace fuzz {

ReferenceReading ReadSlowly(std::string_view input, std::string_view separator) {
  // W = input + ".00"; a leading "-" negates and is taken off; B = "00" + the rest.
  const std::string w = std::string(input) + ".00";
  bool negate = false;
  std::string b = w;
  if (!w.empty() && w[0] == '-') {
    negate = true;
    b = w.substr(1);
  }
  b = "00" + b;

  // Digits go to the accumulator; the first non-digit ends the integer part;
  // later non-digits are skipped; what is left is the fraction part.
  std::string accumulator;
  std::string integer_part;
  bool integer_ended = false;
  for (const char c : b) {
    if (c >= '0' && c <= '9') {
      accumulator += c;
    } else if (!integer_ended) {
      integer_part = accumulator;
      accumulator.clear();
      integer_ended = true;
    }
  }
  const std::string fraction_part = accumulator;  // W has a ".", so the integer part ended

  ReferenceReading reading{ReferenceReading::Outcome::kValue, 0.0, {}, {}};
  reading.canonical = integer_part + std::string(separator) + fraction_part;

  const std::string c_text = integer_part + "." + fraction_part;
  const long double extended = strtold_l(c_text.c_str(), nullptr, numeric::detail::CLocale());
  if (std::isinf(extended)) {
    reading.outcome = ReferenceReading::Outcome::kConversionError;
    reading.message = "'" + reading.canonical + "' is not a valid floating point value";
    return reading;
  }
  const double value = static_cast<double>(extended);
  if (std::isinf(value)) {
    reading.outcome = ReferenceReading::Outcome::kOverflow;
    reading.message = "Floating point overflow";
    return reading;
  }
  reading.value = negate ? -value : value;
  return reading;
}

}  // namespace fuzz
