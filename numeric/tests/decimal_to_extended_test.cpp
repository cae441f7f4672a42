// Decimal text to Extended: the header's examples and the boundaries on every
// target, and on x86 with glibc the hard cases against strtold (halfway points,
// 4933-digit integers, the denormal boundary).
#include "numeric/internal/decimal_to_extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numeric/internal/uint128.h"
#include "numeric/internal/x87.h"
#include "numeric/tests/extended_literal.h"

#if CALC_HAVE_X87_REFERENCE
#include <cstdlib>
#include <locale.h>

#include "numeric/internal/c_locale.h"
#endif

namespace {

using numeric::Extended;
using numeric::detail::DecimalToExtended;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

using numeric_test::Hex;

// The exact decimal digits of m x 2^e, with value = 0.<digits> x 10^exponent.
struct Decimal {
  std::string digits;
  long exponent;
};

Decimal ExactDecimal(numeric::detail::UInt128 m, int e) {
  // Base 10^9 limbs, least significant first.
  std::vector<std::uint32_t> limbs;
  for (numeric::detail::UInt128 rest = m; rest != 0; rest /= 1000000000) {
    limbs.push_back(static_cast<std::uint32_t>(rest % 1000000000));
  }
  auto multiply = [&](std::uint32_t factor) {
    std::uint64_t carry = 0;
    for (std::uint32_t& limb : limbs) {
      const std::uint64_t product = static_cast<std::uint64_t>(limb) * factor + carry;
      limb = static_cast<std::uint32_t>(product % 1000000000);
      carry = product / 1000000000;
    }
    while (carry != 0) {
      limbs.push_back(static_cast<std::uint32_t>(carry % 1000000000));
      carry /= 1000000000;
    }
  };
  // m x 2^e = m x 2^e (e >= 0), or m x 5^-e x 10^e.
  for (int left = e >= 0 ? e : -e; left > 0;) {
    const int step = left >= 12 ? 12 : left;
    std::uint32_t factor = 1;
    for (int i = 0; i < step; ++i) factor *= e >= 0 ? 2 : 5;
    multiply(factor);
    left -= step;
  }
  std::string digits = std::to_string(limbs.back());
  for (std::size_t i = limbs.size() - 1; i-- > 0;) {
    char part[16];
    std::snprintf(part, sizeof part, "%09u", limbs[i]);
    digits += part;
  }
  const long exponent = static_cast<long>(digits.size()) + (e < 0 ? e : 0);
  return {digits, exponent};
}

TEST(DecimalToExtendedTest, HeaderExamples) {
  EXPECT_EQ(Hex(DecimalToExtended("125", 2)), Hex(Extended(12.5)));
  EXPECT_TRUE(DecimalToExtended("1", -4951).IsZero());
  EXPECT_TRUE(DecimalToExtended("2", 4933).IsInf());
}

TEST(DecimalToExtendedTest, ExactValuesAndBoundaries) {
  const Extended max = Extended::FromFields(~std::uint64_t{0}, 0x7FFE);
  const Extended least = Extended::FromFields(1, 0);
  const Decimal max_text = ExactDecimal(~std::uint64_t{0}, 16383 - 63);
  const Decimal least_text = ExactDecimal(1, -16445);
  const Decimal half_least = ExactDecimal(1, -16446);
  struct Case {
    std::string digits;
    long exponent;
    Extended expected;
  };
  std::vector<Case> cases = {
      {"", 0, Extended()},
      {"0000", 7, Extended()},
      {"00125000", 4, Extended(12.5)},
      {"1", 1, Extended(1)},
      {"5", 0, Extended(0.5)},
      {"3", 0, Extended(3) / 10},
      {"1" + std::string(40, '0'), 1, Extended(1)},  // trailing zeros change nothing
      {max_text.digits, max_text.exponent, max},
      {least_text.digits, least_text.exponent, least},
      {half_least.digits, half_least.exponent, Extended()},           // a tie, to even
      {half_least.digits + "1", half_least.exponent, least},          // just above it
  };
  // The point halfway between the largest value and 2^16384 rounds to infinity
  // (the largest has an odd significand); anything below it to the largest.
  const Decimal halfway = ExactDecimal((numeric::detail::UInt128{~std::uint64_t{0}} << 1) | 1, 16383 - 64);
  cases.push_back({halfway.digits, halfway.exponent, Extended::Infinity()});
  std::string below = halfway.digits;  // an even integer not ending in 0
  below.back() = static_cast<char>(below.back() - 1);
  cases.push_back({below + "99999", halfway.exponent, max});
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(DecimalToExtended(c.digits, c.exponent)), Hex(c.expected))
        << c.digits.substr(0, 40) << " (" << c.digits.size() << " digits) e" << c.exponent;
  }
}

#if CALC_HAVE_X87_REFERENCE

Extended Strtold(const std::string& digits, long exponent) {
  const std::string text = "0." + digits + "e" + std::to_string(exponent);
  return numeric::x87::FromLongDouble(
      strtold_l(text.c_str(), nullptr, numeric::detail::CLocale()));
}

void ExpectAsStrtold(const std::string& digits, long exponent, const char* what) {
  const Extended mine = DecimalToExtended(digits, exponent);
  const Extended theirs = Strtold(digits, exponent);
  EXPECT_TRUE(mine.SameBits(theirs)) << what << ": " << digits.substr(0, 30) << "... ("
                                     << digits.size() << " digits) e" << exponent << ": "
                                     << Hex(mine) << ", strtold " << Hex(theirs);
}

// The halfway point above m x 2^e, exactly, and its neighbours one digit beyond.
void ExpectHalfwayAndNeighbours(std::uint64_t m, int e, const char* what) {
  const Decimal exact = ExactDecimal((numeric::detail::UInt128{m} << 1) | 1, e - 1);
  ExpectAsStrtold(exact.digits, exact.exponent, what);
  ExpectAsStrtold(exact.digits + "0000001", exact.exponent, what);
  // One unit of the last digit less (borrowing), then nines: just below the point.
  std::string below = exact.digits;
  std::size_t i = below.size();
  while (i-- > 0 && below[i] == '0') below[i] = '9';
  below[i] = static_cast<char>(below[i] - 1);
  ExpectAsStrtold(below + "9999999", exact.exponent, what);
}

TEST(DecimalToExtendedReferenceTest, HalfwayPointsMatchStrtold) {
  std::mt19937_64 random(11);
  for (int n = 0; n < 300; ++n) {
    const std::uint64_t m = random() | kTopBit;
    const int e = static_cast<int>(random() % 32000) - 16000 - 63;
    ExpectHalfwayAndNeighbours(m, e, "normal");
  }
  for (int n = 0; n < 40; ++n) {
    const std::uint64_t m = random() >> (1 + random() % 63);  // denormal significands
    ExpectHalfwayAndNeighbours(m, -16445, "denormal");
  }
  for (int n = 0; n < 20; ++n) {
    ExpectHalfwayAndNeighbours(random() | kTopBit, 16383 - 63 - static_cast<int>(n % 3), "top");
  }
}

TEST(DecimalToExtendedReferenceTest, DenormalBoundaryMatchesStrtold) {
  // Around the least normal (2^-16382) and the least denormal (2^-16445).
  ExpectHalfwayAndNeighbours(~std::uint64_t{0} >> 1, -16445, "largest denormal");
  ExpectHalfwayAndNeighbours(kTopBit, -16445, "least normal");
  ExpectHalfwayAndNeighbours(0, -16445, "zero and the least denormal");
  ExpectHalfwayAndNeighbours(1, -16445, "least denormal");
  ExpectHalfwayAndNeighbours(2, -16445, "twice the least denormal");
}

TEST(DecimalToExtendedReferenceTest, LongIntegersMatchStrtold) {
  std::mt19937_64 random(12);
  for (int n = 0; n < 60; ++n) {
    // 4933 digits below the largest value (1.189...e4932), 4932 and shorter too.
    const int length = 4933 - static_cast<int>(n % 3) * (n % 7 == 0 ? 2000 : 1);
    std::string digits = "1";
    for (int i = 1; i < length; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
    if (length == 4933) digits[1] = '0';
    ExpectAsStrtold(digits, length, "long integer");
  }
  // Long fractions: many significant digits at every scale.
  for (int n = 0; n < 60; ++n) {
    std::string digits;
    const int length = 20 + static_cast<int>(random() % 3000);
    for (int i = 0; i < length; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
    ExpectAsStrtold(digits, static_cast<long>(random() % 9800) - 4900, "long fraction");
  }
}

TEST(DecimalToExtendedReferenceTest, ShortTextsMatchStrtold) {
  std::mt19937_64 random(13);
  for (int n = 0; n < 200000; ++n) {
    const int length = 1 + static_cast<int>(random() % 25);
    std::string digits;
    for (int i = 0; i < length; ++i) digits.push_back(static_cast<char>('0' + random() % 10));
    const long exponent = n % 2 == 0 ? static_cast<long>(random() % 60) - 30
                                     : static_cast<long>(random() % 9900) - 4950;
    const Extended mine = DecimalToExtended(digits, exponent);
    if (!mine.SameBits(Strtold(digits, exponent))) {
      ExpectAsStrtold(digits, exponent, "short");
      break;
    }
  }
}

#endif  // CALC_HAVE_X87_REFERENCE

}  // namespace
