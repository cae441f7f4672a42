// Extended against the processor's x87 unit on every input, bit for bit.
//
// The first 20 bytes are two 80-bit patterns (padded with zeros when short): their
// product, quotient, comparisons and roundings to double must equal the
// processor's. Whatever follows is read as decimal text (its digits, with the
// byte after the patterns choosing the exponent) and converted both by the
// decimal reader and by glibc's strtold, which must agree.
#include <cstdint>
#include <cstring>
#include <string>

#include "numeric/extended.h"
#include "numeric/internal/c_locale.h"
#include "numeric/internal/decimal_to_extended.h"
#include "numeric/internal/x87.h"
#include "numeric/tests/extended_literal.h"
#include "report.h"

namespace {

using numeric::Extended;
using numeric::x87::FromLongDouble;
using numeric::x87::ToLongDouble;

using numeric_test::Hex;

Extended Pattern(const unsigned char* bytes) {
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return Extended::FromFields(significand, sign_exponent);
}

[[gnu::noinline]] long double Multiply(long double a, long double b) { return a * b; }
[[gnu::noinline]] long double Divide(long double a, long double b) { return a / b; }

void Expect(std::string_view input, bool same, const std::string& what) {
  if (!same) fuzz::Fail(input, what);
}

void CheckArithmetic(std::string_view input, Extended x, Extended y) {
  const long double a = ToLongDouble(x);
  const long double b = ToLongDouble(y);
  const Extended product = x * y;
  const Extended theirs_product = FromLongDouble(Multiply(a, b));
  Expect(input, product.SameBits(theirs_product),
         Hex(x) + " * " + Hex(y) + " = " + Hex(product) + ", the processor " + Hex(theirs_product));
  const Extended quotient = x / y;
  const Extended theirs_quotient = FromLongDouble(Divide(a, b));
  Expect(input, quotient.SameBits(theirs_quotient),
         Hex(x) + " / " + Hex(y) + " = " + Hex(quotient) + ", the processor " + Hex(theirs_quotient));
  for (const Extended v : {x, y, product, quotient}) {
    const double mine = v.ToDouble();
    const double theirs = static_cast<double>(ToLongDouble(v));
    Expect(input, std::memcmp(&mine, &theirs, sizeof mine) == 0, "to double " + Hex(v));
  }
  Expect(input, (x == y) == (a == b) && (x < y) == (a < b) && (y < x) == (b < a),
         "comparing " + Hex(x) + " and " + Hex(y));
}

void CheckDecimal(std::string_view input, unsigned char exponent_byte, std::string_view rest) {
  std::string digits;
  for (const char c : rest) {
    if (c >= '0' && c <= '9') digits.push_back(c);
  }
  if (digits.empty()) return;
  // Exponents over the whole range, the ends of it more often.
  static constexpr long kEnds[] = {-4951, -4950, -4932, 4931, 4932, 4933};
  const long exponent = exponent_byte < 6 ? kEnds[exponent_byte]
                                          : (static_cast<long>(exponent_byte) - 131) * 39;
  const Extended mine = numeric::detail::DecimalToExtended(digits, exponent);
  const std::string text = "0." + digits + "e" + std::to_string(exponent);
  const Extended theirs =
      FromLongDouble(strtold_l(text.c_str(), nullptr, numeric::detail::CLocale()));
  Expect(input, mine.SameBits(theirs),
         "0." + digits.substr(0, 60) + "...e" + std::to_string(exponent) + " (" +
             std::to_string(digits.size()) + " digits): " + Hex(mine) + ", strtold " + Hex(theirs));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  unsigned char bytes[20] = {};
  std::memcpy(bytes, data, size < 20 ? size : 20);
  CheckArithmetic(input, Pattern(bytes), Pattern(bytes + 10));
  if (size > 21) CheckDecimal(input, data[20], input.substr(21));
  return 0;
}
