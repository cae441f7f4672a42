// Extended values written as decimal text in the tests, correctly rounded as a
// compiler rounds a long double literal on x86, on every target:
//   X("12.5") == Extended(12.5);  X("-1.5e20");  X("1.18973149535723e4932")
// and their encodings written out for the tests' messages:
//   Hex(X("1")) == "3fff:8000000000000000"   (sign and exponent, significand)
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "numeric/extended.h"
#include "numeric/internal/decimal_to_extended.h"

namespace numeric_test {

inline numeric::Extended X(std::string_view text) {
  const bool negative = !text.empty() && text.front() == '-';
  if (negative) text.remove_prefix(1);
  std::string digits;
  long exponent = 0;
  bool point = false;
  std::size_t i = 0;
  for (; i < text.size() && text[i] != 'e' && text[i] != 'E'; ++i) {
    if (text[i] == '.') {
      point = true;
    } else {
      digits.push_back(text[i]);
      if (!point) ++exponent;
    }
  }
  if (i < text.size()) exponent += std::strtol(std::string(text.substr(i + 1)).c_str(), nullptr, 10);
  const numeric::Extended value = numeric::detail::DecimalToExtended(digits, exponent);
  return negative ? -value : value;
}

inline std::string Hex(numeric::Extended x) {
  char text[40];
  std::snprintf(text, sizeof text, "%04x:%016llx", x.sign_exponent(),
                static_cast<unsigned long long>(x.significand()));
  return text;
}

}  // namespace numeric_test
