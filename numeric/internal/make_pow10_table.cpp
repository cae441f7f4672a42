// Writes the formatter's table of 128-bit powers of ten (see numeric/internal/pow10_table.h):
// computes every c(q) exactly, keeps one in kPow10Step with the corrections of the
// powers rebuilt from it, and checks that RebuildPow10 gives the exact c(q) for every
// q, as well as the two exponent estimates the formatter relies on. Run by the build:
//   make_pow10_table <output file>
// Exact arithmetic on plain vectors of 64-bit limbs; slow but simple, it runs once.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "numeric/internal/pow10_table.h"
#include "numeric/internal/uint128.h"

namespace {

using numeric::detail::UInt128;
using Limbs = std::vector<std::uint64_t>;  // little-endian, no leading zero limbs
using numeric::detail::FloorLog10Pow2;
using numeric::detail::FloorLog2Pow10;

void Trim(Limbs& a) {
  while (!a.empty() && a.back() == 0) a.pop_back();
}

void MultiplySmall(Limbs& a, std::uint64_t factor) {
  UInt128 carry = 0;
  for (auto& limb : a) {
    carry += static_cast<UInt128>(limb) * factor;
    limb = static_cast<std::uint64_t>(carry);
    carry >>= 64;
  }
  if (carry != 0) a.push_back(static_cast<std::uint64_t>(carry));
}

void ShiftLeftOne(Limbs& a) {
  std::uint64_t carry = 0;
  for (auto& limb : a) {
    const std::uint64_t next = limb >> 63;
    limb = (limb << 1) | carry;
    carry = next;
  }
  if (carry != 0) a.push_back(carry);
}

int BitLength(const Limbs& a) {
  if (a.empty()) return 0;
  return static_cast<int>(64 * (a.size() - 1)) + 64 - __builtin_clzll(a.back());
}

int Compare(const Limbs& a, const Limbs& b) {
  if (a.size() != b.size()) return a.size() < b.size() ? -1 : 1;
  for (std::size_t i = a.size(); i-- > 0;) {
    if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
  }
  return 0;
}

void Subtract(Limbs& a, const Limbs& b) {  // a -= b, a >= b
  std::uint64_t borrow = 0;
  for (std::size_t i = 0; i < a.size(); ++i) {
    const std::uint64_t subtrahend = i < b.size() ? b[i] : 0;
    const UInt128 difference =
        static_cast<UInt128>(a[i]) - subtrahend - borrow;
    a[i] = static_cast<std::uint64_t>(difference);
    borrow = (difference >> 64) != 0 ? 1 : 0;
  }
  Trim(a);
}

Limbs PowerOfTwo(int exponent) {
  Limbs a(static_cast<std::size_t>(exponent / 64 + 1), 0);
  a.back() = std::uint64_t{1} << (exponent % 64);
  return a;
}

// Bits [from, from + 128) of a, as a 128-bit number.
UInt128 Bits128(const Limbs& a, int from) {
  UInt128 result = 0;
  for (int bit = 127; bit >= 0; --bit) {
    const int index = from + bit;
    const std::uint64_t limb = a[static_cast<std::size_t>(index / 64)];
    result = (result << 1) | ((limb >> (index % 64)) & 1);
  }
  return result;
}

[[noreturn]] void Fail(const char* what, int at) {
  std::fprintf(stderr, "make_pow10_table: %s fails at %d\n", what, at);
  std::exit(1);
}

// floor(log10(2^e)) by exact comparison, for every binary exponent the formatter meets.
void CheckFloorLog10Pow2() {
  using numeric::detail::kMaxBinaryExponent;
  using numeric::detail::kMinBinaryExponent;
  // e >= 0: k is the largest with 10^k <= 2^e.
  Limbs two = {1};
  Limbs next_ten = {10};  // 10^(k+1)
  int k = 0;
  for (int e = 0; e <= kMaxBinaryExponent; ++e) {
    while (Compare(next_ten, two) <= 0) {
      MultiplySmall(next_ten, 10);
      ++k;
    }
    if (FloorLog10Pow2(e) != k) Fail("FloorLog10Pow2", e);
    ShiftLeftOne(two);
  }
  // e = -n < 0: floor(-n log10 2) = -p with p the smallest such that 10^p >= 2^n.
  two = {2};
  Limbs ten = {1};  // 10^p
  int p = 0;
  for (int n = 1; n <= -kMinBinaryExponent; ++n) {
    while (Compare(ten, two) < 0) {
      MultiplySmall(ten, 10);
      ++p;
    }
    if (FloorLog10Pow2(-n) != -p) Fail("FloorLog10Pow2", -n);
    ShiftLeftOne(two);
  }
}

}  // namespace

int main(int argc, char** argv) {
  using namespace numeric::detail;
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_pow10_table <output file>\n");
    return 2;
  }
  CheckFloorLog10Pow2();

  std::vector<UInt128> table(static_cast<std::size_t>(kMaxPow10 - kMinPow10 + 1));
  auto entry = [&](int q) -> UInt128& {
    return table[static_cast<std::size_t>(q - kMinPow10)];
  };

  // q >= 0: the top 128 bits of 10^q.
  Limbs power = {1};
  for (int q = 0; q <= kMaxPow10; ++q) {
    const int bits = BitLength(power);
    if (FloorLog2Pow10(q) != bits - 1) Fail("FloorLog2Pow10", q);
    if (bits >= 128) {
      entry(q) = Bits128(power, bits - 128);
      const bool exact = [&] {
        for (int bit = 0; bit < bits - 128; ++bit) {
          if ((power[static_cast<std::size_t>(bit / 64)] >> (bit % 64)) & 1) return false;
        }
        return true;
      }();
      if (exact != (q <= kExactPow10Max)) Fail("kExactPow10Max", q);
    } else {
      Limbs padded = power;
      padded.resize(2, 0);
      entry(q) = ((static_cast<UInt128>(padded[1]) << 64) | padded[0]) << (128 - bits);
    }
    MultiplySmall(power, 10);
  }

  // q = -p < 0: floor(2^(n+127) / 10^p), n the bit length of 10^p. The quotient's
  // top bit is set because 2^(n-1) < 10^p < 2^n.
  power = {1};
  for (int p = 1; p <= -kMinPow10; ++p) {
    MultiplySmall(power, 10);
    const int bits = BitLength(power);
    if (FloorLog2Pow10(-p) != -bits) Fail("FloorLog2Pow10", -p);
    // Long division, one quotient bit at a time; the first n numerator bits leave
    // the remainder 2^(n-1) and a zero quotient.
    Limbs remainder = PowerOfTwo(bits - 1);
    UInt128 quotient = 0;
    for (int step = 0; step < 128; ++step) {
      ShiftLeftOne(remainder);
      quotient <<= 1;
      if (Compare(remainder, power) >= 0) {
        Subtract(remainder, power);
        quotient |= 1;
      }
    }
    if ((quotient >> 127) == 0) Fail("normalisation", -p);
    entry(-p) = quotient;
  }

  // One entry in kPow10Step, and the corrections of the powers rebuilt from it.
  std::vector<Pow10Entry> kept(static_cast<std::size_t>(kPow10Entries));
  for (int i = 0; i < kPow10Entries; ++i) {
    const int b = kMinPow10 + kPow10Step * i;
    Pow10Entry& kept_entry = kept[static_cast<std::size_t>(i)];
    kept_entry = {static_cast<std::uint64_t>(entry(b) >> 64), static_cast<std::uint64_t>(entry(b)),
                  0};
    for (int r = 1; r < kPow10Step && b + r <= kMaxPow10; ++r) {
      const int shift = FloorLog2Pow10(b + r) - FloorLog2Pow10(b) - r;
      if (shift < 0 || shift > 63) Fail("the rebuild's shift", b + r);
      const UInt128 rebuilt = RebuildPow10(kept_entry, b, r);  // its correction still 0
      const UInt128 exact = entry(b + r);
      if (rebuilt > exact || exact - rebuilt > 3) Fail("the rebuild's correction", b + r);
      kept_entry.corrections |= static_cast<std::uint64_t>(exact - rebuilt) << (2 * r);
    }
  }
  // The formatter's own rebuild, entry and correction as written, against every exact c(q).
  for (int q = kMinPow10; q <= kMaxPow10; ++q) {
    const int i = (q - kMinPow10) / kPow10Step;
    const int b = kMinPow10 + kPow10Step * i;
    if (RebuildPow10(kept[static_cast<std::size_t>(i)], b, q - b) != entry(q)) {
      Fail("RebuildPow10", q);
    }
  }

  std::FILE* out = std::fopen(argv[1], "w");
  if (out == nullptr) {
    std::perror(argv[1]);
    return 1;
  }
  std::fprintf(out,
               "// Generated by numeric/internal/make_pow10_table.cpp; do not edit.\n"
               "// kPow10Table[i] = c(kMinPow10 + %d i), 10^q truncated to 128 significant bits,\n"
               "// and the corrections of the powers rebuilt from it (RebuildPow10).\n"
               "inline constexpr Pow10Entry kPow10Table[%d] = {\n",
               kPow10Step, kPow10Entries);
  for (int i = 0; i < kPow10Entries; ++i) {
    const Pow10Entry& kept_entry = kept[static_cast<std::size_t>(i)];
    std::fprintf(out, "    {0x%016llxu, 0x%016llxu, 0x%016llxu},  // %d\n",
                 static_cast<unsigned long long>(kept_entry.high),
                 static_cast<unsigned long long>(kept_entry.low),
                 static_cast<unsigned long long>(kept_entry.corrections),
                 kMinPow10 + kPow10Step * i);
  }
  std::fprintf(out, "};\n");
  if (std::fclose(out) != 0) {
    std::perror(argv[1]);
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
