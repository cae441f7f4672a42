#include "numeric/read_number.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "numeric/fault.h"
#include "numeric/format_number.h"

namespace {

struct ReadCase {
  const char* input;
  const char* canonical;  // with "." as separator
  double result;
};

// Inputs in every accepted spelling, their canonical texts and values.
const ReadCase kReadTable[] = {
    {"", "00.00", 0},
    {"12,5", "0012.500", 12.5},
    {"12.5", "0012.500", 12.5},
    {"1000", "001000.00", 1000},
    {"1 000", "001.00000", 1},
    {"1,234.56", "001.2345600", 1.23456},
    {"3.14.15", "003.141500", 3.1415},
    {"0,5,5", "000.5500", 0.55},
    {"12-3", "0012.300", 12.3},
    {"-3.5", "003.500", -3.5},
    {"--3", "00.300", -0.3},
    {"-", "00.00", -0.0},
    {"-0", "000.00", -0.0},
    {"+5", "00.500", 0.5},
    {" 7", "00.700", 0.7},
    {"7 ", "007.00", 7},
    {".5", "00.500", 0.5},
    {"1.", "001.00", 1},
    {"1e3", "001.300", 1.3},
    {"5%", "005.00", 5},
    {"abc", "00.00", 0},
    {"\xD9\xA3" "4", "00.400", 0.4},  // a non-ASCII digit is a non-digit
};

std::string WithSeparator(std::string text, const std::string& separator) {
  const auto point = text.find('.');
  return text.replace(point, 1, separator);
}

class ReadNumberTest : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override { numeric::SetDecimalSeparator(GetParam()); }
  void TearDown() override { numeric::SetDecimalSeparator("."); }
};

TEST_P(ReadNumberTest, TableOfSpellings) {
  for (const ReadCase& c : kReadTable) {
    EXPECT_EQ(numeric::CanonicalText(c.input), WithSeparator(c.canonical, GetParam()))
        << "input '" << c.input << "'";
    const double value = numeric::ReadNumber(c.input);
    EXPECT_EQ(value, c.result) << "input '" << c.input << "'";
    EXPECT_EQ(std::signbit(value), std::signbit(c.result)) << "input '" << c.input << "'";
  }
}

TEST_P(ReadNumberTest, ThreeHundredBlanksThenFive) {
  EXPECT_EQ(numeric::ReadNumber(std::string(300, ' ') + "5"), 0.5);
}

TEST_P(ReadNumberTest, OverflowBeyondDouble) {
  const std::string digits(309, '9');
  try {
    numeric::ReadNumber(digits);
    FAIL() << "no fault";
  } catch (const numeric::Overflow& fault) {
    EXPECT_STREQ(fault.what(), "Floating point overflow");
  }
}

TEST_P(ReadNumberTest, BeyondExtendedRangeCarriesCanonicalText) {
  const std::string digits = "2" + std::string(4932, '0');  // 2e4932
  const std::string expected =
      "'00" + digits + GetParam() + "00' is not a valid floating point value";
  try {
    numeric::ReadNumber(digits);
    FAIL() << "no fault";
  } catch (const numeric::ConversionError& fault) {
    EXPECT_EQ(fault.what(), expected);
  }
  // 10^4932 is still inside the extended range: it overflows only as a double.
  EXPECT_THROW(numeric::ReadNumber("1" + std::string(4932, '0')), numeric::Overflow);
}

TEST_P(ReadNumberTest, TinyValuesUnderflowSilently) {
  EXPECT_EQ(numeric::ReadNumber("0." + std::string(400, '0') + "1"), 0.0);
  EXPECT_EQ(numeric::ReadNumber("0." + std::string(6000, '0') + "1"), 0.0);
  EXPECT_GT(numeric::ReadNumber("0." + std::string(320, '0') + "1"), 0.0);  // a denormal
}

INSTANTIATE_TEST_SUITE_P(Separators, ReadNumberTest, ::testing::Values(".", ","));

}  // namespace
