// The 128-bit helpers: the hand-written forms (the ones WebAssembly runs) against
// the compiler's own 128-bit operations, on the edges and on random operands, on
// every target.
#include "numeric/internal/uint128.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>

namespace {

using numeric::detail::FromHalves;
using numeric::detail::HighHalf;
using numeric::detail::LowHalf;
using numeric::detail::PortableDivide128By64;
using numeric::detail::PortableMultiply64;
using numeric::detail::PortableShiftLeft;
using numeric::detail::PortableShiftRight;
using numeric::detail::UInt128;

constexpr std::uint64_t kMax = ~std::uint64_t{0};

static_assert(PortableMultiply64(kMax, kMax) == FromHalves(kMax - 1, 1));
static_assert(PortableShiftRight(FromHalves(1, 0), 64) == 1);
static_assert(PortableDivide128By64(1, 0, 3).quotient == 0x5555555555555555u);

// Operands that reach every carry and every correction step: the extremes, the
// 32-bit boundaries, single bits, and random values of random bit lengths.
class Operands {
 public:
  explicit Operands(std::uint64_t seed) : random_(seed) {}

  std::uint64_t Next() {
    static constexpr std::uint64_t kEdges[] = {
        0, 1, 2, 3, 0xFFFFFFFFu, 0x100000000u, 0x100000001u, 0x7FFFFFFFFFFFFFFFu,
        0x8000000000000000u, 0x8000000000000001u, 0xFFFFFFFF00000000u, kMax - 1, kMax};
    const std::uint64_t kind = random_() % 8;
    if (kind == 0) return kEdges[random_() % std::size(kEdges)];
    if (kind == 1) return std::uint64_t{1} << (random_() % 64);
    const std::uint64_t value = random_();
    return kind < 5 ? value : value >> (random_() % 64);
  }

 private:
  std::mt19937_64 random_;
};

constexpr int kPairs = 2000000;

TEST(UInt128Test, MultiplyMatchesTheCompiler) {
  Operands operands(20261217);
  for (int i = 0; i < kPairs; ++i) {
    const std::uint64_t a = operands.Next(), b = operands.Next();
    const UInt128 expected = static_cast<UInt128>(a) * b;
    const UInt128 got = PortableMultiply64(a, b);
    ASSERT_TRUE(got == expected) << std::hex << a << " x " << b << ": " << HighHalf(got) << ":"
                                 << LowHalf(got);
  }
}

TEST(UInt128Test, ShiftsMatchTheCompilerForEveryCount) {
  Operands operands(1217);
  for (int i = 0; i < 20000; ++i) {
    const UInt128 x = FromHalves(operands.Next(), operands.Next());
    for (int n = 0; n < 128; ++n) {
      ASSERT_TRUE(PortableShiftRight(x, n) == x >> n) << "right by " << n;
      ASSERT_TRUE(PortableShiftLeft(x, n) == x << n) << "left by " << n;
    }
  }
}

TEST(UInt128Test, DivideMatchesTheCompiler) {
  Operands operands(2026);
  struct Case {
    std::uint64_t high, low, divisor;
  };
  // The estimates' corrections: a dividend just below divisor x 2^64, divisors
  // with a small top digit, and the smallest divisors.
  const Case edges[] = {
      {0, 0, 1},
      {0, kMax, 1},
      {kMax - 1, kMax, kMax},
      {0x7FFFFFFF, kMax, 0x80000000u},
      {0x8000000000000000u - 1, 0, 0x8000000000000000u},
      {0x80000000u, 0, 0x80000000FFFFFFFFu},
      {0xFFFFFFFEu, 0xFFFFFFFF00000000u, 0xFFFFFFFFu},
      {2, 0, 3},
      {0x8000000000000000u, 1, 0x8000000000000001u},
  };
  auto check = [](std::uint64_t high, std::uint64_t low, std::uint64_t divisor) {
    const UInt128 dividend = FromHalves(high, low);
    const auto got = PortableDivide128By64(high, low, divisor);
    ASSERT_EQ(got.quotient, static_cast<std::uint64_t>(dividend / divisor))
        << std::hex << high << ":" << low << " / " << divisor;
    ASSERT_EQ(got.remainder, static_cast<std::uint64_t>(dividend % divisor))
        << std::hex << high << ":" << low << " % " << divisor;
  };
  for (const Case& c : edges) check(c.high, c.low, c.divisor);
  for (int i = 0; i < kPairs; ++i) {
    std::uint64_t divisor = operands.Next();
    if (divisor == 0) divisor = 1;
    const std::uint64_t high = operands.Next() % divisor;  // the quotient fits 64 bits
    check(high, operands.Next(), divisor);
  }
}

}  // namespace
