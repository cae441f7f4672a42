#include "numeric/internal/decimal_to_extended.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <string>

#include "numeric/internal/big_unsigned.h"
#include "numeric/internal/extended_rounding.h"
#include "numeric/internal/uint128.h"

namespace numeric::detail {
namespace {

// Significant digits that decide the rounding: a point halfway between two
// extended values, an odd 65-bit number times a power of two no lower than
// 2^-16446, has at most about 11520 significant decimal digits. Beyond this many,
// the rest only counts as non-zero (it is, once trailing zeros are gone).
constexpr std::size_t kDecidingDigits = 12000;

// 0.<digits> x 10^exponent >= 10^4933 is beyond the range (max about 1.19e4932);
// below 10^-4951 it is under half the least denormal (about 3.6e-4951).
constexpr long kBeyondRange = 4934;
constexpr long kBelowRange = -4951;

// Enough for the digits (12001 decimal digits: 39870 bits) and for 5^16952 times
// a 65-bit number, with the shifts the comparisons make.
using Big = BigUnsigned<720>;

// The slow path's four numbers, 5.76 KB each, kept for the thread rather than
// allocated for every conversion.
struct Scratch {
  Big digits;
  Big pow5;
  Big left;
  Big right;
};
Scratch& ThreadScratch() {
  thread_local Scratch scratch;
  return scratch;
}

constexpr std::uint64_t kPow5[28] = {
    1u, 5u, 25u, 125u, 625u, 3125u, 15625u, 78125u, 390625u, 1953125u, 9765625u,
    48828125u, 244140625u, 1220703125u, 6103515625u, 30517578125u, 152587890625u,
    762939453125u, 3814697265625u, 19073486328125u, 95367431640625u, 476837158203125u,
    2384185791015625u, 11920928955078125u, 59604644775390625u, 298023223876953125u,
    1490116119384765625u, 7450580596923828125u};

constexpr std::uint64_t kPow10_19 = 10000000000000000000u;

int BitLength(UInt128 x) {
  const auto high = static_cast<std::uint64_t>(x >> 64);
  if (high != 0) return 128 - std::countl_zero(high);
  return 64 - std::countl_zero(static_cast<std::uint64_t>(x));
}

// The exact value bits x 2^scale (+ a sticky remainder below), bits != 0.
Extended RoundExact(UInt128 bits, int scale, bool sticky) {
  const int length = BitLength(bits);
  return RoundToExtended(false, length - 1 + scale, ShiftLeft(bits, 128 - length), sticky);
}

// Eight digits' value, taken as one 64-bit word: the digits' low nibbles summed
// pairwise as 2-, 4- and then 8-digit numbers (3 multiplications where a digit at
// a time takes 8 dependent steps; long digit strings spent most of their time
// there).
std::uint64_t EightDigits(const char* at) {
  std::uint64_t word = 0;
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(&word, at, 8);
  } else {
    for (int i = 7; i >= 0; --i) word = word << 8 | static_cast<unsigned char>(at[i]);
  }
  word = ((word & 0x0F0F0F0F0F0F0F0Fu) * 2561) >> 8;            // 10 x first + second
  word = ((word & 0x00FF00FF00FF00FFu) * 6553601) >> 16;        // 100 x pair + pair
  return ((word & 0x0000FFFF0000FFFFu) * 42949672960001u) >> 32;  // 10^4 x four + four
}

// The value of at most 19 decimal digits.
std::uint64_t ChunkValue(std::string_view digits) {
  std::uint64_t value = 0;
  std::size_t at = 0;
  for (; at + 8 <= digits.size(); at += 8) value = value * 100000000u + EightDigits(digits.data() + at);
  for (; at < digits.size(); ++at) value = value * 10 + static_cast<std::uint64_t>(digits[at] - '0');
  return value;
}

void ReadDigits(std::string_view digits, Big& into) {
  std::size_t first = digits.size() % 19;
  if (first == 0) first = 19;
  into.AddSmall(ChunkValue(digits.substr(0, first)));
  for (std::size_t at = first; at < digits.size(); at += 19) {
    into.MultiplySmall(kPow10_19);
    into.AddSmall(ChunkValue(digits.substr(at, 19)));
  }
}

// An extended value by its rank among the non-negative ones: 0 is +0, the
// denormals follow, then each binade, up to the rank of infinity. Consecutive
// ranks are consecutive values, and the gap above rank r is one unit of r's.
struct Ranked {
  std::uint64_t significand;
  int exponent;  // value = significand x 2^exponent
};
constexpr UInt128 kInfinityRank = static_cast<UInt128>(0x7FFF) << 63;

Ranked FromRank(UInt128 rank) {
  const auto biased = static_cast<int>(rank >> 63);
  const std::uint64_t low = static_cast<std::uint64_t>(rank) & (Extended::kIntegerBit - 1);
  if (biased == 0) return {low, 1 - Extended::kExponentBias - 63};
  return {low | Extended::kIntegerBit, biased - Extended::kExponentBias - 63};
}

Extended FromRankToExtended(UInt128 rank) {
  if (rank >= kInfinityRank) return Extended::Infinity();
  const auto biased = static_cast<unsigned>(rank >> 63);
  const std::uint64_t low = static_cast<std::uint64_t>(rank) & (Extended::kIntegerBit - 1);
  return Extended::FromFields(biased == 0 ? low : low | Extended::kIntegerBit, biased);
}

// The rank of a non-negative value x (infinity's too): FromRankToExtended's inverse.
UInt128 RankOf(Extended x) {
  return (static_cast<UInt128>(x.biased_exponent()) << 63) |
         (x.significand() & (Extended::kIntegerBit - 1));
}

// The rank of 2^e, clamped to [0, infinity].
UInt128 RankOfPowerOfTwo(long e) {
  const long biased = e + Extended::kExponentBias;
  if (biased >= 0x7FFF) return kInfinityRank;
  if (biased >= 1) return static_cast<UInt128>(biased) << 63;
  const long denormal_shift = e - (1 - Extended::kExponentBias - 63);
  if (denormal_shift < 0) return 0;
  return static_cast<UInt128>(1) << denormal_shift;
}

// value = D / (5^k 2^k). Compares it with the point halfway above rank r:
// (2m + 1) 2^(e - 1) against D / (5^k 2^k), that is D against (2m + 1) 5^k 2^(e - 1 + k).
int CompareWithHalfway(const Big& d, const Big& pow5, long k, UInt128 rank, Big& left, Big& right) {
  const Ranked r = FromRank(rank);
  // (2m + 1) 5^k = 2 m 5^k + 5^k.
  right = pow5;
  right.MultiplySmall(r.significand);
  right.ShiftLeft(1);
  right.Add(pow5);
  const long twos = static_cast<long>(r.exponent) - 1 + k;
  if (twos >= 0) {
    right.ShiftLeft(static_cast<int>(twos));
    return Compare(d, right);
  }
  left = d;
  left.ShiftLeft(static_cast<int>(-twos));
  return Compare(left, right);
}

// value = D x 10^p, p < 0, found by its rank: the least rank whose upper halfway
// point is at or above the value, then to even on a tie.
Extended RoundQuotient(const Big& d, long k) {
  Scratch& scratch = ThreadScratch();
  Big* const pow5 = &scratch.pow5;
  *pow5 = Big(1);
  pow5->MultiplyPow5(static_cast<int>(k));
  Big* const left = &scratch.left;
  Big* const right = &scratch.right;
  // Positive: the value lies above rank's upper halfway point; zero: on it.
  auto order = [&](UInt128 rank) {
    return rank >= kInfinityRank ? -1 : CompareWithHalfway(d, *pow5, k, rank, *left, *right);
  };
  // An estimate from the top 64 bits of D and of 5^k: each is short by less than
  // 2^-63 of itself and the quotient by one unit in 2^63, so the estimate is at
  // most a few ranks from the answer, usually on it. The answer is the least rank
  // whose upper halfway point is not below the value: walk there from the estimate.
  const int bd = d.BitLength();
  const int b5 = pow5->BitLength();
  bool lower = false;
  const auto d_top = static_cast<std::uint64_t>(d.BitsBelow(bd, lower) >> 64);
  const auto p_top = static_cast<std::uint64_t>(pow5->BitsBelow(b5, lower) >> 64);
  const UInt128 estimate_bits = (static_cast<UInt128>(d_top) << 64) / p_top;
  const Extended estimate = RoundExact(estimate_bits, bd - b5 - static_cast<int>(k) - 64, false);
  UInt128 rank = RankOf(estimate);
  constexpr int kMostSteps = 64;
  int steps = 0;
  int here = order(rank);
  if (here > 0) {
    while (here > 0 && steps < kMostSteps) {
      ++rank;
      ++steps;
      here = order(rank);
    }
  } else {
    while (rank > 0 && steps < kMostSteps) {
      const int below = order(rank - 1);
      if (below > 0) break;
      --rank;
      ++steps;
      here = below;
    }
  }
  if (steps == kMostSteps) {
    // Far from the estimate (never seen): search the two binades the value can
    // lie in, D / 5^k being in (2^(bd - 1 - b5), 2^(bd - b5 + 1)).
    const long low_log = bd - 1 - b5 - k;
    UInt128 low = RankOfPowerOfTwo(low_log - 1);
    UInt128 high = RankOfPowerOfTwo(low_log + 2);
    while (low < high) {  // the answer lies in [low, high]
      const UInt128 middle = low + (high - low) / 2;
      if (order(middle) <= 0) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    rank = low;
    here = order(rank);
  }
  if (rank >= kInfinityRank) return Extended::Infinity();
  if (here == 0 && (FromRank(rank).significand & 1) != 0) ++rank;  // a tie: to even
  return FromRankToExtended(rank);
}

}  // namespace

Extended DecimalToExtended(std::string_view digits, long exponent) {
  while (!digits.empty() && digits.front() == '0') {
    digits.remove_prefix(1);
    --exponent;
  }
  while (!digits.empty() && digits.back() == '0') digits.remove_suffix(1);
  if (digits.empty() || exponent < kBelowRange) return Extended();
  if (exponent >= kBeyondRange) return Extended::Infinity();

  std::string kept;
  if (digits.size() > kDecidingDigits) {
    kept.assign(digits.substr(0, kDecidingDigits));
    kept.push_back('1');  // the last digit dropped is not zero
    digits = kept;
  }
  // value = D x 10^p with D the digits as an integer.
  const long p = exponent - static_cast<long>(digits.size());

  if (digits.size() <= 19 && p >= -27 && p <= 27) {
    const std::uint64_t d = ChunkValue(digits);
    if (p >= 0) return RoundExact(Multiply64(d, kPow5[p]), static_cast<int>(p), false);
    // d x 2^z / 5^k x 2^-(z + k) with d x 2^z normalised: a quotient of 65 bits or
    // more, taken as (d x 2^z) / 5^k, then the remainder x 2^64 / 5^k below it.
    const int z = std::countl_zero(d);
    const std::uint64_t top = d << z;
    const std::uint64_t divisor = kPow5[-p];
    const QuotientRemainder below = Divide128By64(top % divisor, 0, divisor);
    return RoundExact(FromHalves(top / divisor, below.quotient), static_cast<int>(p - 64 - z),
                      below.remainder != 0);
  }

  Big* const d = &ThreadScratch().digits;
  *d = Big();
  ReadDigits(digits, *d);
  if (p >= 0) {
    // An integer: its top 128 bits and whether anything below them is set.
    d->MultiplyPow5(static_cast<int>(p));
    const int length = d->BitLength();
    bool lower = false;
    const UInt128 top = d->BitsBelow(length, lower);
    return RoundToExtended(false, length - 1 + static_cast<int>(p), top, lower);
  }
  return RoundQuotient(*d, -p);
}

}  // namespace numeric::detail
