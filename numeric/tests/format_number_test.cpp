/*
 * Tests the text that FormatNumber gives for extended-precision numbers: the rounding to 18 and
 * then 15 digits, the border between plain and exponent notation, the decimal separator, and
 * independence from the process locale. Tables and single checks hold expected texts written out
 * by hand. Where CALC_HAVE_X87_REFERENCE is set, generated long doubles also pass through
 * FromLongDouble into FirstEighteenDigits and FormatNumber, and both results are compared with the
 * reference functions, so a mismatch can be placed in digit generation or in layout.
 */
#include "numeric/format_number.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "numeric/internal/decimal_digits.h"
#include "extended_literal.h"
#include "numeric/internal/x87.h"
#include "reference_format.h"

namespace {

using numeric_test::X;

struct Case {
  numeric::Extended value;
  const char* text;
};

class FormatNumberTest : public ::testing::Test {
 protected:
  // The separator outlives a call, so a test that leaves "," behind would change the texts the
  // next tests see.
  void TearDown() override { numeric::SetDecimalSeparator("."); }
};

TEST_F(FormatNumberTest, DisplayTable) {
  // Notation is chosen after rounding to 15 digits: 999999999999999.4 stays plain, but
  // 999999999999999.5 carries to 1E15, and 9.999999999999995e-5 carries up into plain 0.0001.
  const Case cases[] = {
      {1000, "1000"},
      {10, "10"},
      {500, "500"},
      {X("12.5"), "12.5"},
      {X("335.2"), "335.2"},
      {numeric::Extended(2) / 343, "0.00583090379008746"},
      {numeric::Extended(606) / 343, "1.7667638483965"},
      {numeric::Extended(1) / 3, "0.333333333333333"},
      {numeric::Extended(2) / 3, "0.666666666666667"},
      {X("0.0001"), "0.0001"},
      {X("0.000123"), "0.000123"},
      {X("0.00001"), "1E-5"},
      {X("0.0000123"), "1.23E-5"},
      {X("1e14"), "100000000000000"},
      {X("999999999999999.0"), "999999999999999"},
      {X("999999999999999.4"), "999999999999999"},
      {X("999999999999999.5"), "1E15"},
      {X("1e15"), "1E15"},
      {X("123456789012345678.0"), "1.23456789012346E17"},
      {X("9.999999999999995e-5"), "0.0001"},
      {X("9.99999999999999e-5"), "9.99999999999999E-5"},
      {X("-2.5"), "-2.5"},
      {X("-1e-300"), "-1E-300"},
      {X("-0.0"), "0"},
      {X("0.0"), "0"},
      {numeric::Extended::Infinity(), "INF"},
      {numeric::Extended::Infinity(true), "-INF"},
      {numeric::Extended::DefaultNaN(), "NAN"},
      {numeric::Extended::FromFields(1, 0), "3.64519953188247E-4951"},
      {numeric::Extended::FromFields(~std::uint64_t{0}, 0x7FFE), "1.18973149535723E4932"},
      {numeric::Extended::FromFields(std::uint64_t{1} << 63, 0x8001), "-3.36210314311209E-4932"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numeric::FormatNumber(c.value), c.text) << "value " << c.value.ToDouble();
  }
}

TEST_F(FormatNumberTest, EighteenDigitTiesGoToEvenBeforeTheHalfUpStep) {
  // 19 significant digits ending in 5: the 18-digit step decides the 15-digit text.
  const Case cases[] = {
      {X("1234567890123454995.0"), "1.23456789012346E18"},  // ...499|5 -> ...500 -> up
      {X("1234567890123454985.0"), "1.23456789012345E18"},  // ...498|5 -> ...498 -> down
      {X("123456789012345499.5"), "1.23456789012346E17"},
      {X("123456789012345498.5"), "1.23456789012345E17"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numeric::FormatNumber(c.value), c.text) << "value " << c.value.ToDouble();
  }
}

TEST_F(FormatNumberTest, SeesExtendedProductUnrounded) {
  // CoefKn of the water circuit, group 5, as its 64-bit field holds it.
  const numeric::Extended specific_heat = 4.19;
  const double stored = ((specific_heat * 10) / (numeric::Extended(343) * 25)).ToDouble();
  EXPECT_EQ(numeric::FormatNumber(numeric::Extended(stored) * 1000), "4.88629737609329");
  // Rounding the product to double first moves it over the half after the 15th digit: the text
  // would end in 330 instead of 329, and the trailing zero is dropped.
  EXPECT_EQ(numeric::FormatNumber((numeric::Extended(stored) * 1000).ToDouble()), "4.8862973760933");
}

TEST_F(FormatNumberTest, CommaSeparator) {
  numeric::SetDecimalSeparator(",");
  EXPECT_EQ(numeric::DecimalSeparator(), ",");
  EXPECT_EQ(numeric::FormatNumber(X("1.1")), "1,1");
  EXPECT_EQ(numeric::FormatNumber(X("12.5")), "12,5");
  // A single-digit mantissa has no fraction, so no separator appears.
  EXPECT_EQ(numeric::FormatNumber(X("0.00001")), "1E-5");
  EXPECT_EQ(numeric::FormatNumber(X("1.5e20")), "1,5E20");
  EXPECT_EQ(numeric::FormatNumber(X("-0.005")), "-0,005");
}

TEST_F(FormatNumberTest, SeparatorMustBeOneCharacter) {
  numeric::SetDecimalSeparator("\xD9\xAB");  // U+066B, two bytes, one character
  // The literal is split because a hex escape takes every hex digit that follows: "\xAB5" would be
  // read as one escape.
  EXPECT_EQ(numeric::FormatNumber(X("1.5")), "1\xD9\xAB" "5");
  EXPECT_EQ(numeric::FormatNumber(X("-1.23456789012346e-300")), "-1\xD9\xAB" "23456789012346E-300");
  // Not one well-formed character: each is refused and the separator stays.
  const std::string refused[] = {
      "", ",,", "\x80", "\xD9", "\xC0\xAE", "\xF5\x80\x80\x80",
      "\xD9\xAB\xAB", "\xE2" + std::string(40, '\x80'),  // a lead with too many continuations
  };
  for (const std::string& text : refused) {
    numeric::SetDecimalSeparator(text);
    EXPECT_EQ(numeric::DecimalSeparator(), "\xD9\xAB") << text.size() << " bytes";
  }
  numeric::SetDecimalSeparator("\xF0\x9F\x98\x80");  // four bytes, the longest form
  EXPECT_EQ(numeric::FormatNumber(X("-0.000123456789012345")), "-0\xF0\x9F\x98\x80" "000123456789012345");
}

TEST_F(FormatNumberTest, IgnoresTheCommaLocale) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  EXPECT_EQ(numeric::FormatNumber(X("12.5")), "12.5");
  EXPECT_EQ(numeric::FormatNumber(numeric::Extended(2) / 343), "0.00583090379008746");
  EXPECT_EQ(numeric::FormatNumber(X("1.5e20")), "1.5E20");
  // The locale belongs to the whole process, so it must be put back for later tests. The checks
  // above are EXPECT, not ASSERT, so this line is reached even when one of them fails.
  std::setlocale(LC_ALL, "C");
}

#if CALC_HAVE_X87_REFERENCE
using numeric::x87::FromLongDouble;

// Values where digit generation is easiest to get wrong, each with its two neighbours.
std::vector<long double> CraftedValues() {
  std::vector<long double> values;
  auto add = [&](long double x) {
    for (long double v : {x, std::nextafterl(x, 0.0L), std::nextafterl(x, HUGE_VALL)}) {
      values.push_back(v);
      values.push_back(-v);
    }
  };
  // strtold follows the process locale; texts such as "999999999999999.4" need "." to be its
  // decimal point.
  auto decimal = [](const std::string& text) { return std::strtold(text.c_str(), nullptr); };
  // The fixed seed gives the same values on every run, so a failure can be repeated.
  std::mt19937_64 random(7);

  // Every power of ten in range, and the carry points just below them.
  for (int k = -4950; k <= 4932; ++k) add(decimal("1e" + std::to_string(k)));
  // Exact decimal halves: M x 2^-j = (M x 5^j) x 10^-j where M x 5^j has 16
  // digits (a 15-digit half) or 19 digits (an 18-digit tie) and ends in 5.
  for (const int length : {16, 19}) {
    std::uint64_t low = 1;
    for (int i = 1; i < length; ++i) low *= 10;
    // This is 10^length - 1; even for 19 digits it fits in 64 bits.
    const std::uint64_t high = 10 * (low - 1) + 9;
    std::uint64_t five = 1;
    for (int j = 0; five <= high; ++j) {
      // first and last bound M so that M x 5^j has exactly `length` digits; first is rounded up,
      // last down.
      const std::uint64_t first = (low + five - 1) / five;
      const std::uint64_t last = high / five;
      for (int n = 0; n < 40; ++n) {
        std::uint64_t m = first + random() % (last - first + 1);
        // An odd M times a power of five ends in 5, as in 200000000000001 x 5 = 1000000000000005,
        // which is the value 100000000000000.5. With j = 0 there is no factor of five, so M itself
        // must end in 5.
        m = j == 0 ? m / 10 * 10 + 5 : m | 1;
        // Setting the last bit can push M past last, hence the second range check. M fits the
        // 64-bit significand, so the scaled value is exact and the tie is a real one.
        if (m >= first && m <= last) add(std::ldexp(static_cast<long double>(m), -j));
      }
      // Stops before the multiplication can wrap: for 19 digits the last power used is 5^27, and
      // 5^28 no longer fits in 64 bits.
      if (five > high / 5) break;
      five *= 5;
    }
  }
  // The long doubles nearest to 15-digit halves and to all-nines carries, over
  // the whole exponent range.
  for (int n = 0; n < 3000; ++n) {
    // The exponent runs from -4940 to 4919; with 16 or 18 digits in front, the top of that range
    // overflows to infinity, which the test skips.
    const int exponent = static_cast<int>(random() % 9860) - 4940;
    const std::string digits = std::to_string(100000000000000 + random() % 900000000000000);
    add(decimal(digits + "5e" + std::to_string(exponent)));
    add(decimal("9999999999999995e" + std::to_string(exponent)));
    add(decimal("999999999999999999e" + std::to_string(exponent)));
  }
  // Notation borders and the ends of the range.
  for (const char* text : {"1e-4", "1e-5", "999999999999999", "999999999999999.4",
                           "999999999999999.5", "1e15", "9.999999999999995e-5"}) {
    add(decimal(text));
  }
  add(std::numeric_limits<long double>::denorm_min());
  add(LDBL_MIN);
  add(LDBL_MAX);
  return values;
}

TEST_F(FormatNumberTest, CraftedValuesMatchReference) {
  int failures = 0;
  for (const long double value : CraftedValues()) {
    // The neighbours of the smallest denormal and of LDBL_MAX include zero and infinity, for which
    // the reference digits are not defined.
    if (value == 0 || std::isinf(value)) continue;
    const auto expected = numeric_test::ReferenceEighteenDigits(value);
    const auto digits = numeric::detail::FirstEighteenDigits(FromLongDouble(value));
    const std::string expected_text = numeric_test::ReferenceLayout(expected, value < 0);
    // The 18 digits are compared as well as the text, because rounding to 15 digits can hide an
    // error in the last three.
    if (digits.digits == expected.digits && digits.exponent == expected.exponent &&
        numeric::FormatNumber(FromLongDouble(value)) == expected_text) {
      continue;
    }
    ADD_FAILURE() << std::hexfloat << value << ": " << digits.digits << "e" << digits.exponent
                  << " '" << numeric::FormatNumber(FromLongDouble(value)) << "', expected " << expected.digits
                  << "e" << expected.exponent << " '" << expected_text << "'";
    // Ten reports are enough to show a pattern; a broken digit step could otherwise print one for
    // nearly every value.
    if (++failures == 10) break;
  }
}

#endif  // CALC_HAVE_X87_REFERENCE

}  // namespace
