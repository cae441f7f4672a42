// FormatNumber on any 10-byte long double bit pattern (shorter inputs are padded
// with zero bytes, longer ones cut): infinities, NaNs, unnormals, pseudo-denormals
// and every finite value. Checks:
//   * the text is "INF", "-INF", "NAN" or "0" exactly when the bits say so;
//   * otherwise it is well formed: fixed "[-]ddd[.ddd]" for a rounded magnitude
//     from 0.0001 to below 1e15, else "[-]d[.ddd]E[-]n"; at most 15 significant
//     digits, no trailing zeros after the separator, the sign of the value;
//   * it reads back (fixed: through ReadNumber; scientific: strtold) to within
//     half a unit of the 15th digit of the value, plus the read's own rounding;
//   * it equals the printf reference the formatter's tests use;
//   * with a two-byte separator the text is the same but for the separator.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <locale.h>
#include <string>
#include <string_view>

#include "numeric/format_number.h"
#include "numeric/internal/c_locale.h"
#include "numeric/internal/x87.h"
#include "numeric/read_number.h"
#include "numeric/tests/reference_format.h"
#include "report.h"

namespace {

using Quad = __float128;  // holds every long double and double exactly

constexpr std::uint64_t kIntegerBit = std::uint64_t{1} << 63;
constexpr char kWideSeparator[] = "\xD9\xAB";  // U+066B

// The processor's fields of a long double, through the software type's layout.
struct Fields {
  std::uint64_t mantissa;
  int biased_exponent;
  bool negative;
};

Fields ToFields(long double x) {
  const numeric::Extended e = numeric::x87::FromLongDouble(x);
  return {e.significand(), static_cast<int>(e.biased_exponent()), e.negative()};
}

long double Encode(const Fields& fields) {
  return numeric::x87::ToLongDouble(numeric::Extended::FromFields(
      fields.mantissa, static_cast<unsigned>(fields.biased_exponent) | (fields.negative ? 0x8000u : 0u)));
}

// 2^e for -16494 <= e <= 16383, built from its bits (subnormal below -16382).
Quad Pow2(int e) {
  using Bits = unsigned __int128;
  const Bits bits = e >= -16382 ? static_cast<Bits>(e + 16383) << 112 : static_cast<Bits>(1) << (e + 16494);
  Quad q;
  std::memcpy(&q, &bits, sizeof q);
  return q;
}

// |x| as the processor reads it: mantissa x 2^(exponent - 16383 - 63), where a zero
// exponent field counts as 1 (denormals and pseudo-denormals alike).
Quad Magnitude(const Fields& fields) {
  const int exponent = static_cast<int>(fields.biased_exponent == 0 ? 1 : fields.biased_exponent);
  return Quad(fields.mantissa) * Pow2(exponent - 16383 - 63);
}

// 10^k to about 1e-32 relative (a subnormal quad below 1e-4932 loses precision,
// far below the long double ulp that the tolerance holds there).
Quad Pow10(int k) {
  Quad result = 1;
  Quad base = k >= 0 ? Quad(10) : Quad(1) / 10;
  for (unsigned n = static_cast<unsigned>(k >= 0 ? k : -k); n != 0; n >>= 1) {
    if (n & 1) result *= base;
    base *= base;
  }
  return result;
}

Quad Abs(Quad q) { return q < 0 ? -q : q; }

// The larger gap between |v| and its neighbours: twice the most the read's own
// rounding to v can have moved it.
template <typename T>
Quad Gap(T v) {
  const T a = std::fabs(v);
  const T down = a - std::nextafter(a, T(0));
  const T next = std::nextafter(a, static_cast<T>(INFINITY));
  const T up = std::isinf(next) ? down : next - a;
  return Quad(up > down ? up : down);
}

std::string Show(Quad q) {
  char text[64];
  std::snprintf(text, sizeof text, "%.25Le", static_cast<long double>(q));
  return text;
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The parts of a finite text: sign, significant digits and the decimal exponent
// E (value = 0.digits x 10^E); scientific for "E".
struct Parsed {
  bool negative = false;
  bool scientific = false;
  std::string digits;
  int exponent = 0;
};

// Parses a finite text or explains what is wrong with it.
bool Parse(const std::string& text, Parsed& parsed, std::string& why) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') {
    parsed.negative = true;
    ++i;
  }
  const std::size_t e_at = text.find('E');
  parsed.scientific = e_at != std::string::npos;
  const std::string mantissa = text.substr(i, parsed.scientific ? e_at - i : std::string::npos);
  const std::size_t point = mantissa.find('.');
  const std::string whole = mantissa.substr(0, point);
  const std::string fraction = point == std::string::npos ? "" : mantissa.substr(point + 1);
  if (whole.empty() || !std::all_of(whole.begin(), whole.end(), IsDigit) ||
      !std::all_of(fraction.begin(), fraction.end(), IsDigit)) {
    why = "not [-]digits[.digits]";
    return false;
  }
  if (point != std::string::npos && (fraction.empty() || fraction.back() == '0')) {
    why = "an empty fraction or a trailing zero after the point";
    return false;
  }
  if (parsed.scientific) {
    const std::string power = text.substr(e_at + 1);
    const std::size_t first = !power.empty() && power[0] == '-' ? 1 : 0;
    if (power.size() == first || power[first] == '0' ||
        !std::all_of(power.begin() + static_cast<long>(first), power.end(), IsDigit) ||
        power.size() > first + 4) {
      why = "a bad exponent";
      return false;
    }
    if (whole.size() != 1 || whole[0] == '0') {
      why = "not one non-zero digit before the point";
      return false;
    }
    parsed.digits = whole + fraction;
    parsed.exponent = std::stoi(power) + 1;
    if (parsed.exponent >= -3 && parsed.exponent <= 15) {
      why = "scientific inside the fixed range";
      return false;
    }
  } else if (whole == "0") {
    const std::size_t zeros = fraction.find_first_not_of('0');
    if (fraction.empty() || zeros > 3) {
      why = "fixed below 0.0001";
      return false;
    }
    parsed.digits = fraction.substr(zeros);
    parsed.exponent = -static_cast<int>(zeros);
  } else {
    if (whole[0] == '0' || whole.size() > 15) {
      why = "a leading zero or 1e15 and above in fixed notation";
      return false;
    }
    parsed.digits = whole + fraction;
    parsed.exponent = static_cast<int>(whole.size());
  }
  if (parsed.digits.size() > 15) {
    why = "more than 15 significant digits";
    return false;
  }
  return true;
}

std::string Replace(std::string text, std::string_view from, std::string_view to) {
  const std::size_t at = text.find(from);
  if (at != std::string::npos) text.replace(at, from.size(), to);
  return text;
}

void Check(const std::uint8_t* data, std::size_t size) {
  unsigned char bytes[10] = {};
  std::memcpy(bytes, data, size < 10 ? size : 10);
  const std::string_view input(reinterpret_cast<const char*>(bytes), 10);
  long double x = 0;
  std::memcpy(&x, bytes, sizeof bytes);
  const Fields fields = ToFields(x);

  numeric::SetDecimalSeparator(".");
  const std::string text = numeric::FormatNumber(numeric::x87::FromLongDouble(x));
  numeric::SetDecimalSeparator(kWideSeparator);
  const std::string wide = numeric::FormatNumber(numeric::x87::FromLongDouble(x));
  numeric::SetDecimalSeparator(".");
  if (wide != Replace(text, ".", kWideSeparator)) {
    fuzz::Fail(input, "\"" + text + "\" with separator U+066B is \"" + fuzz::Printable(wide) + "\"");
  }

  // The texts the bits alone decide.
  const char* special = nullptr;
  if (fields.biased_exponent == 0x7FFF) {
    special = fields.mantissa != kIntegerBit ? "NAN" : fields.negative ? "-INF" : "INF";
  } else if (fields.biased_exponent != 0 && (fields.mantissa & kIntegerBit) == 0) {
    special = "NAN";  // an unnormal
  } else if (fields.mantissa == 0) {
    special = "0";
  }
  if (special != nullptr) {
    if (text != special) fuzz::Fail(input, "\"" + text + "\", expected \"" + special + "\"");
    return;
  }

  Parsed parsed;
  std::string why;
  if (!Parse(text, parsed, why)) fuzz::Fail(input, "\"" + text + "\" is malformed: " + why);
  if (parsed.negative != fields.negative) fuzz::Fail(input, "\"" + text + "\" has the wrong sign");

  // Read the text back.
  Quad reread;
  Quad read_rounding;
  if (parsed.scientific) {
    const long double value =
        strtold_l(Replace(text, "E", "e").c_str(), nullptr, numeric::detail::CLocale());
    if (std::isinf(value)) fuzz::Fail(input, "\"" + text + "\" reads back as infinity");
    reread = Magnitude(ToFields(value));
    read_rounding = Gap(value) / 2;
  } else {
    const double value = numeric::ReadNumber(text);
    reread = Abs(Quad(value));
    // ReadNumber rounds twice: to long double, then to double.
    read_rounding = Gap(value) / 2 + Gap(static_cast<long double>(value)) / 2;
  }

  // x = 0.d1d2... x 10^ex with ex the text's exponent, or one less when rounding
  // carried into a new digit (9.999...95 -> 10).
  const Quad magnitude = Magnitude(fields);
  const int ex = magnitude < Pow10(parsed.exponent - 1) ? parsed.exponent - 1 : parsed.exponent;
  // The formatter takes 18 digits (to nearest) before rounding half up to 15, so
  // the text may be off by half a unit of the 18th digit more than of the 15th.
  const Quad digit15 = Pow10(ex - 15);
  const Quad tolerance = (digit15 / 2 + digit15 / 2000) * (1 + Pow2(-90)) + read_rounding + Pow2(-16490);
  const Quad error = Abs(reread - magnitude);
  if (!(error <= tolerance)) {
    fuzz::Fail(input, "\"" + text + "\" reads back as " + Show(reread) + " for " + Show(magnitude) +
                          ": off by " + Show(error) + ", more than " + Show(tolerance));
  }

  // The exact reference; it reads a pseudo-denormal as a denormal without its
  // integer bit, so it gets the equal value with exponent field 1.
  Fields canonical = fields;
  if (canonical.biased_exponent == 0 && (canonical.mantissa & kIntegerBit) != 0) {
    canonical.biased_exponent = 1;
  }
  const std::string reference = numeric_test::ReferenceFormat(Encode(canonical));
  if (text != reference) fuzz::Fail(input, "\"" + text + "\", the reference says \"" + reference + "\"");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Check(data, size);
  return 0;
}
