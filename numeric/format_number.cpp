#include "numeric/format_number.h"

#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <locale.h>
#include <mutex>

namespace numeric {
namespace {

std::string& SeparatorStorage() {
  static std::string separator = ".";
  return separator;
}

// Number of UTF-8 characters in text (continuation bytes are not counted).
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (unsigned char c : text) count += (c & 0xC0) != 0x80;
  return count;
}

locale_t ClassicLocale() {
  static locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  return classic;
}

// Writes the digit string (no trailing zeros, first digit non-zero) with the
// decimal exponent E (value = 0.digits x 10^E) in fixed or scientific notation.
std::string Layout(std::string_view digits, int exponent, bool negative) {
  const std::string& separator = SeparatorStorage();
  std::string text;
  text.reserve(40);
  if (negative) text.push_back('-');
  const int count = static_cast<int>(digits.size());
  if (exponent >= -3 && exponent <= 15) {
    if (exponent <= 0) {
      text.push_back('0');
      text += separator;
      text.append(static_cast<std::size_t>(-exponent), '0');
      text += digits;
    } else if (count <= exponent) {
      text += digits;
      text.append(static_cast<std::size_t>(exponent - count), '0');
    } else {
      text += digits.substr(0, static_cast<std::size_t>(exponent));
      text += separator;
      text += digits.substr(static_cast<std::size_t>(exponent));
    }
    return text;
  }
  text.push_back(digits[0]);
  if (count > 1) {
    text += separator;
    text += digits.substr(1);
  }
  text.push_back('E');
  text += std::to_string(exponent - 1);
  return text;
}

}  // namespace

std::string FormatNumber(long double value) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0L) return "0";
  const bool negative = std::signbit(value);

  // 18 significant digits, rounded to nearest: d.ddddddddddddddddde+X
  char buffer[64];
  locale_t previous = uselocale(ClassicLocale());
  std::snprintf(buffer, sizeof buffer, "%.17Le", std::fabs(value));
  uselocale(previous);

  char digits[19];
  digits[0] = buffer[0];
  for (int i = 1; i < 18; ++i) digits[i] = buffer[i + 1];
  int exponent = std::atoi(buffer + 20) + 1;

  // Half up to 15 digits.
  int length = 15;
  if (digits[15] >= '5') {
    int i = 14;
    while (i >= 0 && digits[i] == '9') digits[i--] = '0';
    if (i < 0) {
      digits[0] = '1';
      length = 1;
      ++exponent;
    } else {
      ++digits[i];
    }
  }
  while (length > 1 && digits[length - 1] == '0') --length;
  return Layout(std::string_view(digits, static_cast<std::size_t>(length)), exponent, negative);
}

std::string DecimalSeparator() { return SeparatorStorage(); }

void SetDecimalSeparator(std::string_view one_character) {
  if (CharacterCount(one_character) != 1) return;
  SeparatorStorage() = std::string(one_character);
}

}  // namespace numeric
