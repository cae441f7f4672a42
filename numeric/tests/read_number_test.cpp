#include "numeric/read_number.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <clocale>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/internal/uint128.h"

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
    {"\xD9\xA3"
     "4",
     "00.400", 0.4},  // a non-ASCII digit is a non-digit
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

using numeric::detail::UInt128;

// The exact decimal text of m x 2^e: its integer digits, then "." and every
// fraction digit when e < 0.
std::string ExactDecimal(UInt128 m, int e) {
  std::vector<std::uint64_t> limbs;  // base 10^9, little-endian
  for (; m != 0; m /= 1000000000) limbs.push_back(static_cast<std::uint64_t>(m % 1000000000));
  auto multiply = [&](std::uint64_t factor) {
    std::uint64_t carry = 0;
    for (auto& limb : limbs) {
      const std::uint64_t product = limb * factor + carry;
      limb = product % 1000000000;
      carry = product / 1000000000;
    }
    for (; carry != 0; carry /= 1000000000) limbs.push_back(carry % 1000000000);
  };
  // 2^e, or 5^-e with the point moved -e digits to the left.
  for (int left = e >= 0 ? e : -e; left > 0; left -= 13) {
    const int step = left < 13 ? left : 13;
    std::uint64_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= e >= 0 ? 2 : 5;
    multiply(factor);
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    const std::string part = std::to_string(limbs[i]);
    digits += std::string(9 - part.size(), '0') + part;
  }
  if (e >= 0) return digits;
  const std::size_t fraction = static_cast<std::size_t>(-e);
  if (digits.size() <= fraction) digits.insert(0, fraction + 1 - digits.size(), '0');
  digits.insert(digits.size() - fraction, ".");
  return digits;
}

// A decimal text just below a finite one ending in a non-zero digit: that digit
// lowered by one, then `nines` nines.
std::string JustBelow(std::string text, std::size_t nines) {
  --text.back();
  return text + std::string(nines, '9');
}

// An integer text minus one.
std::string MinusOne(std::string digits) {
  std::size_t i = digits.size();
  while (digits[--i] == '0') digits[i] = '9';
  --digits[i];
  return digits;
}

const UInt128 kOne = 1;

TEST(ReadNumberBoundaries, ExtendedOverflowThreshold) {
  // Halfway between LDBL_MAX and 2^16384: it and everything above round to
  // infinity in extended precision; everything below reads as LDBL_MAX and only
  // overflows as a double.
  const std::string threshold = ExactDecimal((kOne << 65) - 1, 16319);
  ASSERT_EQ(threshold.size(), 4933u);
  try {
    numeric::ReadNumber(threshold);
    FAIL() << "no fault";
  } catch (const numeric::ConversionError& fault) {
    EXPECT_EQ(fault.what(), "'00" + threshold + ".00' is not a valid floating point value");
  }
  EXPECT_THROW(numeric::ReadNumber(threshold + ".000001"), numeric::ConversionError);
  EXPECT_THROW(numeric::ReadNumber(MinusOne(threshold) + "." + std::string(20000, '9')),
               numeric::Overflow);
  EXPECT_THROW(numeric::ReadNumber(ExactDecimal((kOne << 64) - 1, 16320)), numeric::Overflow);
}

TEST(ReadNumberBoundaries, DoubleOverflowAfterTheExtendedStep) {
  const std::string dbl_max = ExactDecimal((kOne << 53) - 1, 971);
  EXPECT_EQ(numeric::ReadNumber(dbl_max), DBL_MAX);
  // Halfway between DBL_MAX and 2^1024: ties to even, away from DBL_MAX.
  EXPECT_THROW(numeric::ReadNumber(ExactDecimal((kOne << 54) - 1, 970)), numeric::Overflow);
  // Halfway between that point and the extended value below it: the extended
  // step rounds up onto the double halfway point, so it overflows although it is
  // below the double halfway point; a hair less reads as DBL_MAX.
  const std::string extended_half = ExactDecimal((kOne << 65) - (kOne << 11) - 1, 959);
  EXPECT_THROW(numeric::ReadNumber(extended_half), numeric::Overflow);
  EXPECT_EQ(numeric::ReadNumber(MinusOne(extended_half) + "." + std::string(100, '9')), DBL_MAX);
  EXPECT_EQ(numeric::ReadNumber("-" + MinusOne(extended_half)), -DBL_MAX);
}

// Texts near a point halfway between two extended values, where the extended
// result decides the double: exactly there, a hair above (a 1 after 20000 more
// zeros, far past the kept digits) and a hair below (..4999... with 20000 nines).
struct HalfwayCase {
  const char* name;
  UInt128 mantissa;
  int exponent;
  double exact;
  double above;
  double below;
};

std::vector<HalfwayCase> HalfwayCases() {
  const double one = 1.0;
  const double ulp = std::ldexp(1.0, -52);
  const double tiny = std::numeric_limits<double>::denorm_min();
  return {
      // 1 + 2^-51 + 2^-53 (halfway between doubles, the lower one even) + 2^-64:
      // exactly there it ties to the even extended value, the double halfway
      // point, which ties down; above it rounds to the extended value past it.
      {"even double below", (kOne << 64) + (1 << 13) + (1 << 11) + 1, -64, one + 2 * ulp,
       one + 3 * ulp, one + 2 * ulp},
      // 1 + 2^-52 + 2^-53 - 2^-64, the lower double odd: the tie goes up onto the
      // double halfway point, which ties up; below it stays under it.
      {"odd double below", (kOne << 64) + (1 << 12) + (1 << 11) - 1, -64, one + 2 * ulp,
       one + 2 * ulp, one + ulp},
      // 2^-1075 + 2^-1139: the tie goes to 2^-1075, halfway to the smallest
      // denormal, which ties to zero; only past it does the denormal appear.
      {"smallest denormal", (kOne << 64) + 1, -1139, 0.0, tiny, 0.0},
  };
}

TEST(ReadNumberBoundaries, HalfwayBetweenExtendedValues) {
  for (const HalfwayCase& c : HalfwayCases()) {
    const std::string exact = ExactDecimal(c.mantissa, c.exponent);
    EXPECT_EQ(numeric::ReadNumber(exact), c.exact) << c.name;
    EXPECT_EQ(numeric::ReadNumber(exact + std::string(20000, '0') + "1"), c.above) << c.name;
    EXPECT_EQ(numeric::ReadNumber(JustBelow(exact, 20000)), c.below) << c.name;
    // Blanks and separators among the digits change nothing.
    EXPECT_EQ(numeric::ReadNumber(exact + std::string(30000, ' ') + "0 , 1"), c.above) << c.name;
  }
}

TEST(ReadNumberBoundaries, NonZeroDigitAnywhereInALongTail) {
  // The halfway point of the first case, then 1 MiB of zeros, blanks, separators
  // and bytes of UTF-8 text that are no digits; one non-zero digit anywhere decides.
  const HalfwayCase c = HalfwayCases()[0];
  const std::string exact = ExactDecimal(c.mantissa, c.exponent);
  std::string tail(1 << 20, '0');
  const char fill[] = " ,.0\xC2\xB9\xD9\xA1";  // also U+00B9 and U+0661
  for (std::size_t i = 0; i < tail.size(); ++i) tail[i] = fill[i % (sizeof fill - 1)];
  EXPECT_EQ(numeric::ReadNumber(exact + tail), c.exact);
  const std::size_t from_ends[] = {1, 2, 15, 16, 17, 63, 64, 65, 1000, 1 << 19};
  for (std::size_t i = 0; i < std::size(from_ends); ++i) {
    std::string text = exact + tail;
    const char digit = static_cast<char>('1' + i % 9);
    text[text.size() - from_ends[i]] = digit;
    EXPECT_EQ(numeric::ReadNumber(text), c.above)
        << digit << " at " << from_ends[i] << " from the end";
  }
}

TEST(ReadNumberLongText, SixteenMebibytes) {
  const std::size_t size = std::size_t{16} << 20;
  // Digits only: one integer part far beyond the extended range.
  const std::string digits(size, '7');
  try {
    numeric::ReadNumber(digits);
    FAIL() << "no fault";
  } catch (const numeric::ConversionError& fault) {
    const std::string what = fault.what();
    EXPECT_EQ(what.size(), size + 6 + std::string("' is not a valid floating point value").size());
    EXPECT_EQ(what.substr(0, 7), "'007777");
  }
  // Mixed: the value 1 and then zeros among blanks and separators to the end.
  std::string mixed(size, '0');
  for (std::size_t i = 1; i < size; i += 3) mixed[i] = i % 2 != 0 ? ' ' : ',';
  mixed[0] = '1';
  EXPECT_EQ(numeric::ReadNumber(mixed), 1.0);
  const std::string canonical = numeric::CanonicalText(mixed);
  const auto zeros = static_cast<std::size_t>(std::count(mixed.begin() + 2, mixed.end(), '0'));
  EXPECT_EQ(canonical, "001." + std::string(zeros + 2, '0'));
}

// The reader takes eight bytes at a time where it can: a byte next to the
// digits' range ('/', ':', '?'), blanks and bytes of UTF-8 text must end a run
// of digits, or be skipped, at every place in a word.
TEST(ReadNumberLongText, EveryByteCountsWhereverItFallsInAWord) {
  const char kOthers[] = {'/', ':', '?', ' ', ',', '\x80', '\xB0', '\xB5', '\xF0', '\xFA', '\xFF'};
  for (const char other : kOthers) {
    for (std::size_t at = 0; at < 24; ++at) {
      const std::string where =
          "byte " + std::to_string(static_cast<unsigned char>(other)) + " at " + std::to_string(at);
      // A run of digits ends at the first other byte; later ones are skipped.
      std::string run(40, '7');
      run[at] = other;
      run[at + 9] = other;
      EXPECT_EQ(numeric::CanonicalText(run),
                "00" + run.substr(0, at) + "." + std::string(40 - at - 2, '7') + "00")
          << where;
      // One digit among other bytes is found wherever it is.
      std::string sparse = "12." + std::string(40, other);
      sparse[3 + at] = '9';
      EXPECT_EQ(numeric::ReadNumber(sparse), numeric::ReadNumber("12.9")) << where;
      // Leading fraction zeros and other bytes: the zeros count, the others do not.
      std::string small =
          "." + std::string(at, '0') + std::string(9, other) + "09" + std::string(9, other);
      EXPECT_EQ(numeric::ReadNumber(small), numeric::ReadNumber("." + std::string(at, '0') + "09"))
          << where;
    }
  }
}

TEST(ReadNumberSign, NegatesEverything) {
  const std::string deep_zero = "0." + std::string(6000, '0') + "5";
  EXPECT_TRUE(std::signbit(numeric::ReadNumber("-" + deep_zero)));
  EXPECT_EQ(numeric::ReadNumber("-" + deep_zero), 0.0);
  EXPECT_TRUE(std::signbit(numeric::ReadNumber("-0." + std::string(400, '0') + "1")));
  EXPECT_EQ(numeric::ReadNumber("-" + ExactDecimal((kOne << 64) + 1, -1139) + "1"),
            -std::numeric_limits<double>::denorm_min());
  EXPECT_THROW(numeric::ReadNumber("-" + std::string(400, '9')), numeric::Overflow);
}

TEST(ReadNumberLocale, IgnoresTheCommaLocale) {
  if (std::setlocale(LC_ALL, "de_DE.UTF-8") == nullptr) GTEST_SKIP() << "no de_DE.UTF-8 locale";
  EXPECT_EQ(numeric::ReadNumber("12,5"), 12.5);
  EXPECT_EQ(numeric::ReadNumber("12.5"), 12.5);
  EXPECT_EQ(numeric::ReadNumber("0,1"), 0.1);
  EXPECT_EQ(numeric::ReadNumber("1.234,5"), 1.2345);
  EXPECT_EQ(numeric::CanonicalText("1,5"), "001.500");
  const HalfwayCase c = HalfwayCases()[1];
  EXPECT_EQ(numeric::ReadNumber(JustBelow(ExactDecimal(c.mantissa, c.exponent), 50)), c.below);
  std::setlocale(LC_ALL, "C");
}

}  // namespace
