#include "reference_reader.h"

#include <cmath>
#include <cstdlib>
#include <locale.h>

#include "numeric/internal/c_locale.h"

namespace fuzz {

const ReferenceReading& ReadSlowly(std::string_view input) {
  // The strings are kept from call to call and only refilled: the target reads
  // texts of thousands of bytes, and fresh ones for every step cost more than the
  // reading itself.
  static std::string w, b, c_text;
  static ReferenceReading reading;

  // W = input + ".00"; a leading "-" negates and is taken off; B = "00" + the rest.
  w.assign(input);
  w += ".00";
  const bool negate = !w.empty() && w[0] == '-';
  b.assign("00");
  b.append(w, negate ? 1 : 0);

  // Digits go to the accumulator; the first non-digit ends the integer part;
  // later non-digits are skipped; what is left is the fraction part.
  // (Written by index into room made first: the string's own push_back is shared
  // with the code under test, traced for coverage at every byte.)
  std::string& accumulator = reading.fraction;
  accumulator.resize(b.size());
  std::size_t digits = 0;
  reading.integer.clear();
  bool integer_ended = false;
  for (const char c : b) {
    if (c >= '0' && c <= '9') {
      accumulator[digits++] = c;
    } else if (!integer_ended) {
      reading.integer.assign(accumulator, 0, digits);
      digits = 0;
      integer_ended = true;
    }
  }
  accumulator.resize(digits);  // W has a ".", so the integer part ended

  reading.outcome = ReferenceReading::Outcome::kValue;
  reading.value = 0.0;
  c_text.assign(reading.integer);
  c_text += '.';
  c_text.append(reading.fraction);
  const long double extended = strtold_l(c_text.c_str(), nullptr, numeric::detail::CLocale());
  if (std::isinf(extended)) {
    reading.outcome = ReferenceReading::Outcome::kConversionError;
    return reading;
  }
  const double value = static_cast<double>(extended);
  if (std::isinf(value)) {
    reading.outcome = ReferenceReading::Outcome::kOverflow;
    return reading;
  }
  reading.value = negate ? -value : value;
  return reading;
}

}  // namespace fuzz
