// Extended, the software 80-bit type: its examples and edge cases on every
// target, and on x86 a differential run against the processor's own x87
// arithmetic, bit for bit. EXTENDED_DIFF_COUNT sets the operand pairs for each
// operation (default ten million), EXTENDED_DIFF_SEED the seed.
#include "numeric/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "numeric/checked_arith.h"
#include "numeric/fault.h"
#include "numeric/internal/x87.h"
#include "numeric/tests/extended_literal.h"

namespace {

using numeric::Extended;

constexpr std::uint64_t kTopBit = std::uint64_t{1} << 63;

Extended Fields(std::uint64_t significand, unsigned sign_exponent) {
  return Extended::FromFields(significand, sign_exponent);
}

using numeric_test::Hex;

std::uint64_t DoubleBits(double x) {
  std::uint64_t bits;
  std::memcpy(&bits, &x, sizeof bits);
  return bits;
}

double FromDoubleBits(std::uint64_t bits) {
  double x;
  std::memcpy(&x, &bits, sizeof x);
  return x;
}

TEST(ExtendedTest, HeaderExamples) {
  EXPECT_EQ((Extended(2) / 343).ToDouble(), 2.0 / 343);
  EXPECT_NE(Extended(0.1) * 3, Extended(0.3));
  EXPECT_EQ((Extended(1) / 3).significand(), 0xAAAAAAAAAAAAAAABu);
  EXPECT_TRUE((Fields(1, 0) / 2).IsZero());
}

TEST(ExtendedTest, ConversionsAreExact) {
  struct Case {
    Extended value;
    std::uint64_t significand;
    unsigned sign_exponent;
  };
  const Case cases[] = {
      {Extended(1), kTopBit, 0x3FFF},
      {Extended(-2.0), kTopBit, 0xC000},
      {Extended(0.1), 0xCCCCCCCCCCCCD000u, 0x3FFB},  // the double 0.1, widened
      {Extended(std::numeric_limits<double>::denorm_min()), kTopBit, 0x3FFF - 1074},
      {Extended(std::numeric_limits<double>::max()), 0xFFFFFFFFFFFFF800u, 0x43FE},
      {Extended(-0.0), 0, 0x8000},
      {Extended(std::numeric_limits<double>::infinity()), kTopBit, 0x7FFF},
      {Extended(std::numeric_limits<std::int64_t>::min()), kTopBit, 0xC03E},
      {Extended(std::numeric_limits<std::uint64_t>::max()), ~std::uint64_t{0}, 0x403E},
      {Extended(std::uint8_t{100}), 0xC800000000000000u, 0x4005},
      {Extended(0), 0, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(c.value), Hex(Fields(c.significand, c.sign_exponent)));
  }
  // A NaN keeps its sign and payload and becomes quiet.
  const Extended nan(FromDoubleBits(0xFFF0000000000001u));
  EXPECT_EQ(Hex(nan), Hex(Fields(0xC000000000000800u, 0xFFFF)));
}

TEST(ExtendedTest, RoundingToDouble) {
  struct Case {
    Extended value;
    std::uint64_t bits;
  };
  const Case cases[] = {
      {Fields(kTopBit | 0x400, 0x3FFF), 0x3FF0000000000000u},        // a tie, to even: down
      {Fields(kTopBit | 0xC00, 0x3FFF), 0x3FF0000000000002u},        // a tie, to even: up
      {Fields(kTopBit | 0x401, 0x3FFF), 0x3FF0000000000001u},        // just above the tie
      {Fields(~std::uint64_t{0}, 0x3FFF), 0x4000000000000000u},      // carry into the exponent
      {Fields(~std::uint64_t{0}, 0x43FE), 0x7FF0000000000000u},      // rounds past the largest
      {Fields(0xFFFFFFFFFFFFF800u, 0x43FE), 0x7FEFFFFFFFFFFFFFu},    // the largest double
      {Fields(kTopBit, 0x4400), 0x7FF0000000000000u},                // beyond: infinity
      {Fields(kTopBit, 0x3FFF - 1075), 0},                           // half the least denormal: to even
      {Fields(kTopBit | 1, 0x3FFF - 1075), 1},                       // just above it
      {Fields(kTopBit, 0x3FFF - 1023), 0x0008000000000000u},         // a denormal, exactly
      {Fields(~std::uint64_t{0}, 0x3FFF - 1023), 0x0010000000000000u},  // up to the least normal
      {Fields(1, 0), 0},                                             // the least extended denormal
      {Fields(kTopBit, 0x8000 | 0x3FFF), 0xBFF0000000000000u},
      {Fields(0, 0x8000), 0x8000000000000000u},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoubleBits(c.value.ToDouble()), c.bits) << Hex(c.value);
  }
  // Encodings without the integer bit are no numbers: the default NaN, whatever
  // their sign and payload.
  for (const unsigned sign_exponent : {0x7FFFu, 0xFFFFu, 0x3FFFu}) {
    EXPECT_EQ(DoubleBits(Fields(0x3000BDBDBD, sign_exponent).ToDouble()), 0xFFF8000000000000u);
  }
}

TEST(ExtendedTest, ArithmeticEdges) {
  const Extended max = Fields(~std::uint64_t{0}, 0x7FFE);
  const Extended least_normal = Fields(kTopBit, 1);
  const Extended least = Fields(1, 0);
  struct Case {
    const char* what;
    Extended result;
    Extended expected;
  };
  const Case cases[] = {
      {"overflow to infinity", max * 2, Extended::Infinity()},
      {"negative overflow", max * -2, Extended::Infinity(true)},
      {"largest stays", max * 1, max},
      {"gradual underflow", least_normal / 2, Fields(kTopBit >> 1, 0)},
      {"denormal times two is exact", least * 2, Fields(2, 0)},
      {"denormal up to normal", Fields(kTopBit >> 1, 0) * 2, least_normal},
      {"three quarters of the least: up", least * 3 / 4, least},
      {"a quarter of the least: zero", least / 4, Extended()},
      {"signed zero", Extended(-1) * Extended(), Fields(0, 0x8000)},
      {"0 x INF", Extended() * Extended::Infinity(), Extended::DefaultNaN()},
      {"0 / 0", Extended() / Extended(), Extended::DefaultNaN()},
      {"INF / INF", Extended::Infinity() / Extended::Infinity(true), Extended::DefaultNaN()},
      {"1 / 0", Extended(1) / Extended(), Extended::Infinity()},
      {"-1 / 0", Extended(-1) / Extended(), Extended::Infinity(true)},
      {"1 / INF", Extended(1) / Extended::Infinity(true), Fields(0, 0x8000)},
      {"unnormal operand", Fields(1, 0x3FFF) * 1, Extended::DefaultNaN()},
      {"pseudo-denormal operand", Fields(kTopBit, 0) * 1, least_normal},
      {"two NaNs alike but for the sign: the positive one",
       Fields(kTopBit | (kTopBit >> 1) | 9, 0xFFFF) * Fields(kTopBit | (kTopBit >> 1) | 9, 0x7FFF),
       Fields(kTopBit | (kTopBit >> 1) | 9, 0x7FFF)},
      {"signaling NaN made quiet", Fields(kTopBit | 5, 0x7FFF) * 1, Fields(kTopBit | (kTopBit >> 1) | 5, 0x7FFF)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Hex(c.result), Hex(c.expected)) << c.what;
  }
}

TEST(ExtendedTest, Comparisons) {
  const Extended nan = Extended::DefaultNaN();
  EXPECT_TRUE(Extended(-0.0) == Extended(0.0));
  EXPECT_FALSE(Extended(-0.0) < Extended(0.0));
  EXPECT_FALSE(nan == nan);
  EXPECT_FALSE(nan < Extended(1) || Extended(1) < nan || nan <= nan);
  EXPECT_TRUE(Extended::Infinity(true) < Fields(1, 0x8000));
  EXPECT_TRUE(Fields(1, 0x8000) < Fields(1, 0));
  EXPECT_TRUE(Fields(~std::uint64_t{0} >> 1, 0) < Fields(kTopBit, 1));  // denormal below normal
  EXPECT_TRUE(Fields(kTopBit, 0) == Fields(kTopBit, 1));                 // pseudo-denormal
  EXPECT_TRUE(Extended(3) > Extended(2.5) && Extended(-3) < Extended(-2.5));
}

TEST(ExtendedTest, CheckedArithmeticRaisesFaults) {
  EXPECT_THROW(numeric::Divide(1, 0), numeric::DivisionByZero);
  EXPECT_THROW(numeric::Divide(0, -0.0), numeric::InvalidOperation);
  EXPECT_EQ(numeric::Divide(3, 4), Extended(0.75));
  EXPECT_THROW(numeric::StoreDouble(Extended(1e300) * 1e300), numeric::Overflow);
  EXPECT_THROW(numeric::StoreDouble(Extended::DefaultNaN()), numeric::InvalidOperation);
  EXPECT_EQ(numeric::StoreDouble(Extended(1e-300) * 1e-300), 0.0);
  EXPECT_EQ(numeric::StoreDouble(Extended(2) / 343), 2.0 / 343);
}

#if CALC_HAVE_X87

using numeric::x87::FromLongDouble;
using numeric::x87::ToLongDouble;

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

// Significand with the integer bit set and exactly `zeros` trailing zero bits.
std::uint64_t WithTrailingZeros(std::uint64_t random, int zeros) {
  if (zeros >= 63) return kTopBit;
  return ((random | kTopBit) >> zeros << zeros) | (std::uint64_t{1} << zeros);
}

unsigned RandomSign(std::uint64_t random) { return (random & 1) != 0 ? 0x8000u : 0u; }

// Any encoding: zeros, denormals, infinities, NaNs of both kinds, unnormals,
// pseudo-denormals, or plain random bits.
Extended Special(std::mt19937_64& random) {
  const std::uint64_t r = random();
  const unsigned sign = RandomSign(r >> 8);
  const std::uint64_t bits = random();
  switch (r % 9) {
    case 0: return Fields(0, sign);
    case 1: return Fields(bits >> (1 + (r >> 16) % 63), sign);             // denormal
    case 2: return Fields(kTopBit, 0x7FFF | sign);                          // infinity
    case 3: return Fields(kTopBit | (kTopBit >> 1) | (bits >> 2), 0x7FFF | sign);  // quiet NaN
    case 4: return Fields(kTopBit | ((bits >> 2) | 1), 0x7FFF | sign);      // signaling NaN
    case 5: {  // unnormal, or pseudo-NaN and pseudo-infinity one time in four
      const unsigned exponent = (r >> 16) % 4 == 0 ? 0x7FFF : 1 + static_cast<unsigned>((r >> 18) % 0x7FFE);
      return Fields(bits & ~kTopBit, sign | exponent);
    }
    case 6: return Fields(bits | kTopBit, sign);                            // pseudo-denormal
    case 7: return Fields(bits, static_cast<unsigned>(r >> 16) & 0xFFFF);   // anything
    default: return Fields(bits | kTopBit, sign | (1 + (r >> 16) % 0x7FFE));
  }
}

enum class Range { kNormal, kDenormal, kNearOverflow, kTie, kSpecial, kCount };
constexpr const char* kRangeNames[] = {"normal", "denormal results", "near overflow",
                                       "exact ties", "special operands"};

struct Pair {
  Extended x;
  Extended y;
  Range range;
};

// Operand pairs whose product (or quotient, for division) lands in each range.
Pair RandomPair(std::mt19937_64& random, bool division) {
  const std::uint64_t r = random();
  const Range range = static_cast<Range>(r % static_cast<int>(Range::kCount));
  std::uint64_t mx = random() | kTopBit;
  std::uint64_t my = random() | kTopBit;
  // Target exponent of the result (unbiased), then split into the two operands'.
  int target;
  switch (range) {
    case Range::kNormal: target = static_cast<int>((r >> 8) % 32000) - 16000; break;
    case Range::kDenormal: target = -16383 - static_cast<int>((r >> 8) % 70); break;
    case Range::kNearOverflow: target = 16380 + static_cast<int>((r >> 8) % 6); break;
    case Range::kTie: {
      // Products with trailing zeros just where rounding happens; quotients by a
      // power of two, exact until denormalised.
      target = (r >> 8) % 4 == 0 ? -16383 - static_cast<int>((r >> 10) % 66)
                                 : static_cast<int>((r >> 10) % 2000) - 1000;
      if (division) {
        my = kTopBit;
        mx = WithTrailingZeros(mx, static_cast<int>((r >> 24) % 64));
      } else {
        const int total = target < -16382 ? 62 + static_cast<int>((r >> 24) % 66)
                                          : 62 + static_cast<int>((r >> 24) % 2);
        const int zx = static_cast<int>((r >> 32) % (std::min(total, 63) + 1));
        const int zy = std::min(total - zx, 63);
        mx = WithTrailingZeros(mx, zx);
        my = WithTrailingZeros(my, zy);
      }
      break;
    }
    default: return {Special(random), Special(random), range};
  }
  const int half = static_cast<int>((random() % 16000)) - 8000;
  const int ex = division ? target + half : target - half;  // x * y or x / y near 2^target
  const int ey = half;
  auto make = [&](std::uint64_t m, int e, unsigned sign) {
    const int biased = e + 16383;
    if (biased < 1) return Fields(m >> std::min(63, 1 - biased), sign);
    if (biased > 0x7FFE) return Fields(m, sign | 0x7FFE);
    return Fields(m, sign | static_cast<unsigned>(biased));
  };
  return {make(mx, ex, RandomSign(r >> 40)), make(my, ey, RandomSign(r >> 41)), range};
}

// Runs op on count random pairs and holds each result against the processor's.
template <typename Software, typename Hardware>
void Differential(const char* name, bool division, Software software, Hardware hardware) {
  const std::uint64_t count = FromEnvironment("EXTENDED_DIFF_COUNT", 10000000);
  std::mt19937_64 random(FromEnvironment("EXTENDED_DIFF_SEED", 1) + (division ? 1000 : 0));
  std::uint64_t per_range[static_cast<int>(Range::kCount)] = {};
  int failures = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const Pair pair = RandomPair(random, division);
    ++per_range[static_cast<int>(pair.range)];
    const Extended mine = software(pair.x, pair.y);
    const Extended theirs = hardware(pair.x, pair.y);
    if (mine.SameBits(theirs)) continue;
    ADD_FAILURE() << name << " " << Hex(pair.x) << ", " << Hex(pair.y) << ": " << Hex(mine)
                  << ", the processor " << Hex(theirs);
    if (++failures == 10) break;
  }
  std::string summary = std::string(name) + ": " + std::to_string(count) + " pairs;";
  for (int k = 0; k < static_cast<int>(Range::kCount); ++k) {
    summary += std::string(" ") + kRangeNames[k] + " " + std::to_string(per_range[k]) + ";";
  }
  std::printf("%s\n", summary.c_str());
  ::testing::Test::RecordProperty(name, summary);
}

// The processor's operations, out of line so that nothing is folded.
[[gnu::noinline]] long double X87Multiply(long double a, long double b) { return a * b; }
[[gnu::noinline]] long double X87Divide(long double a, long double b) { return a / b; }
[[gnu::noinline]] double X87ToDouble(long double a) { return static_cast<double>(a); }

TEST(ExtendedDifferentialTest, MultiplicationMatchesTheProcessor) {
  Differential("multiply", false, [](Extended x, Extended y) { return x * y; },
               [](Extended x, Extended y) {
                 return FromLongDouble(X87Multiply(ToLongDouble(x), ToLongDouble(y)));
               });
}

TEST(ExtendedDifferentialTest, DivisionMatchesTheProcessor) {
  Differential("divide", true, [](Extended x, Extended y) { return x / y; },
               [](Extended x, Extended y) {
                 return FromLongDouble(X87Divide(ToLongDouble(x), ToLongDouble(y)));
               });
}

// Rounding to double: the first operand of each pair, the product's range
// standing for the value's (denormal doubles lie far inside the normal extended
// range, so the exponents are drawn around the double's own limits as well).
TEST(ExtendedDifferentialTest, RoundingToDoubleMatchesTheProcessor) {
  const std::uint64_t count = FromEnvironment("EXTENDED_DIFF_COUNT", 10000000);
  std::mt19937_64 random(FromEnvironment("EXTENDED_DIFF_SEED", 1) + 2000);
  int failures = 0;
  for (std::uint64_t i = 0; i < count; ++i) {
    const std::uint64_t r = random();
    Extended x;
    const unsigned sign = RandomSign(r >> 8);
    std::uint64_t m = random() | kTopBit;
    switch (r % 6) {
      case 0: x = Fields(m, sign | static_cast<unsigned>(16383 - 1100 + (r >> 16) % 2200)); break;
      case 1: x = Fields(m, sign | static_cast<unsigned>(16383 - 1080 + (r >> 16) % 60)); break;
      case 2: x = Fields(m, sign | static_cast<unsigned>(16383 + 1020 + (r >> 16) % 6)); break;
      case 3: {  // ties and near-ties at the 53-bit and the denormal positions
        m = WithTrailingZeros(m, static_cast<int>((r >> 16) % 64));
        x = Fields(m, sign | static_cast<unsigned>(16383 - 1080 + (r >> 24) % 2110));
        break;
      }
      case 4: x = Fields(m, sign | static_cast<unsigned>(1 + (r >> 16) % 0x7FFE)); break;
      default: x = Special(random); break;
    }
    const double mine = x.ToDouble();
    const double theirs = X87ToDouble(ToLongDouble(x));
    if (DoubleBits(mine) == DoubleBits(theirs)) continue;
    ADD_FAILURE() << "to double " << Hex(x) << ": " << std::hexfloat << mine << ", the processor "
                  << theirs;
    if (++failures == 10) break;
  }
  std::printf("to double: %llu values\n", static_cast<unsigned long long>(count));
}

TEST(ExtendedDifferentialTest, ConversionsAndComparisonsMatchTheProcessor) {
  std::mt19937_64 random(FromEnvironment("EXTENDED_DIFF_SEED", 1) + 3000);
  int failures = 0;
  for (int i = 0; i < 2000000 && failures < 10; ++i) {
    const double d = FromDoubleBits(random());
    if (!Extended(d).SameBits(FromLongDouble(static_cast<long double>(d)))) {
      ++failures;
      ADD_FAILURE() << "from double " << std::hexfloat << d;
    }
    const std::int64_t n = static_cast<std::int64_t>(random()) >> (random() % 64);
    if (!Extended(n).SameBits(FromLongDouble(static_cast<long double>(n)))) {
      ++failures;
      ADD_FAILURE() << "from integer " << n;
    }
    const Pair pair = RandomPair(random, i % 2 == 0);
    // Nearby operands too, so that equality and the significand order are reached.
    const Extended y = i % 3 == 0 ? pair.x : i % 3 == 1 ? (pair.x * 1) : pair.y;
    const long double a = ToLongDouble(pair.x);
    const long double b = ToLongDouble(y);
    if ((pair.x == y) != (a == b) || (pair.x < y) != (a < b) || (pair.x <= y) != (a <= b)) {
      ++failures;
      ADD_FAILURE() << "comparing " << Hex(pair.x) << " and " << Hex(y);
    }
  }
}

#endif  // CALC_HAVE_X87

}  // namespace
