#include "numeric/format_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Case {
  long double value;
  const char* text;
};

class FormatNumberTest : public ::testing::Test {
 protected:
  void TearDown() override { numeric::SetDecimalSeparator("."); }
};

TEST_F(FormatNumberTest, DisplayTable) {
  const Case cases[] = {
      {1000, "1000"},
      {10, "10"},
      {12.5L, "12.5"},
      {2.0L / 343, "0.00583090379008746"},
      {606.0L / 343, "1.7667638483965"},
      {1.0L / 3, "0.333333333333333"},
      {2.0L / 3, "0.666666666666667"},
      {0.0001L, "0.0001"},
      {0.000123L, "0.000123"},
      {0.00001L, "1E-5"},
      {0.0000123L, "1.23E-5"},
      {1e14L, "100000000000000"},
      {999999999999999.5L, "1E15"},
      {1e15L, "1E15"},
      {123456789012345678.0L, "1.23456789012346E17"},
      {-2.5L, "-2.5"},
      {-0.0L, "0"},
      {0.0L, "0"},
      {std::numeric_limits<long double>::infinity(), "INF"},
      {-std::numeric_limits<long double>::infinity(), "-INF"},
      {std::numeric_limits<long double>::quiet_NaN(), "NAN"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(numeric::FormatNumber(c.value), c.text) << "value " << static_cast<double>(c.value);
  }
}

TEST_F(FormatNumberTest, SeesExtendedProductUnrounded) {
  // CoefKn of the water circuit, group 5, as its 64-bit field holds it.
  const long double specific_heat = 4.19;
  const double stored = static_cast<double>((specific_heat * 10) / (343.0L * 25));
  EXPECT_EQ(numeric::FormatNumber(stored * 1000.0L), "4.88629737609329");
  EXPECT_EQ(numeric::FormatNumber(static_cast<double>(stored * 1000.0L)), "4.8862973760933");
}

TEST_F(FormatNumberTest, CommaSeparator) {
  numeric::SetDecimalSeparator(",");
  EXPECT_EQ(numeric::DecimalSeparator(), ",");
  EXPECT_EQ(numeric::FormatNumber(1.1L), "1,1");
  EXPECT_EQ(numeric::FormatNumber(12.5L), "12,5");
  EXPECT_EQ(numeric::FormatNumber(0.00001L), "1E-5");
  EXPECT_EQ(numeric::FormatNumber(1.5e20L), "1,5E20");
}

TEST_F(FormatNumberTest, SeparatorMustBeOneCharacter) {
  numeric::SetDecimalSeparator("\xD9\xAB");  // U+066B, two bytes, one character
  EXPECT_EQ(numeric::FormatNumber(1.5L), "1\xD9\xAB" "5");
  numeric::SetDecimalSeparator("");
  numeric::SetDecimalSeparator(",,");
  EXPECT_EQ(numeric::DecimalSeparator(), "\xD9\xAB");
}

}  // namespace
