// The compiler's 128-bit unsigned integer, under a name -Wpedantic accepts, and
// the few operations on it that the hot paths need, written so that no target
// pays a library call for them.
//
// On 32-bit WebAssembly the compiler has no 128-bit instructions to lower to: a
// product, a quotient and a shift by a variable count each become a call into
// its run-time library (__multi3, __udivti3, __lshrti3, __ashlti3), which does
// the general 128-bit operation. The helpers below work on the 64-bit halves
// there, and are the compiler's own operation elsewhere. Both forms are always
// compiled (Portable...), so that the native tests compare them.
//
//   Multiply64(a, b)              == UInt128{a} * b
//   ShiftRight(x, n), n < 128     == x >> n
//   ShiftLeft(x, n), n < 128      == x << n
//   Divide128By64(high, low, d)   == {(high:low) / d, (high:low) % d}, high < d
#pragma once

#include <bit>
#include <cstdint>

namespace numeric::detail {

__extension__ typedef unsigned __int128 UInt128;

constexpr std::uint64_t HighHalf(UInt128 x) { return static_cast<std::uint64_t>(x >> 64); }
constexpr std::uint64_t LowHalf(UInt128 x) { return static_cast<std::uint64_t>(x); }
constexpr UInt128 FromHalves(std::uint64_t high, std::uint64_t low) {
  return (static_cast<UInt128>(high) << 64) | low;
}

// The full product from four 32 x 32-bit products.
constexpr UInt128 PortableMultiply64(std::uint64_t a, std::uint64_t b) {
  constexpr std::uint64_t kLow32 = 0xFFFFFFFFu;
  const std::uint64_t a0 = a & kLow32, a1 = a >> 32;
  const std::uint64_t b0 = b & kLow32, b1 = b >> 32;
  const std::uint64_t p00 = a0 * b0, p01 = a0 * b1, p10 = a1 * b0, p11 = a1 * b1;
  // Below 3 x 2^32: no carry is lost.
  const std::uint64_t middle = (p00 >> 32) + (p01 & kLow32) + (p10 & kLow32);
  return FromHalves(p11 + (p01 >> 32) + (p10 >> 32) + (middle >> 32),
                    (middle << 32) | (p00 & kLow32));
}

constexpr UInt128 PortableShiftRight(UInt128 x, int n) {
  const std::uint64_t high = HighHalf(x), low = LowHalf(x);
  if (n == 0) return x;
  if (n < 64) return FromHalves(high >> n, (low >> n) | (high << (64 - n)));
  return FromHalves(0, high >> (n - 64));
}

constexpr UInt128 PortableShiftLeft(UInt128 x, int n) {
  const std::uint64_t high = HighHalf(x), low = LowHalf(x);
  if (n == 0) return x;
  if (n < 64) return FromHalves((high << n) | (low >> (64 - n)), low << n);
  return FromHalves(low << (n - 64), 0);
}

struct QuotientRemainder {
  std::uint64_t quotient;
  std::uint64_t remainder;
};

// Long division in base 2^32 with a normalised divisor: each of the two quotient
// digits is estimated from the top digits and corrected at most twice.
constexpr QuotientRemainder PortableDivide128By64(std::uint64_t high, std::uint64_t low,
                                                  std::uint64_t divisor) {
  constexpr std::uint64_t kBase = std::uint64_t{1} << 32;
  const int s = std::countl_zero(divisor);
  const std::uint64_t v = divisor << s;
  const std::uint64_t v1 = v >> 32, v0 = v & (kBase - 1);
  const std::uint64_t u32 = s == 0 ? high : (high << s) | (low >> (64 - s));
  const std::uint64_t u10 = low << s;
  const std::uint64_t u1 = u10 >> 32, u0 = u10 & (kBase - 1);

  std::uint64_t q1 = u32 / v1;
  std::uint64_t rest = u32 - q1 * v1;
  while (q1 >= kBase || q1 * v0 > ((rest << 32) | u1)) {
    --q1;
    rest += v1;
    if (rest >= kBase) break;
  }
  const std::uint64_t u21 = (u32 << 32) + u1 - q1 * v;  // modulo 2^64: the true value is below v
  std::uint64_t q0 = u21 / v1;
  rest = u21 - q0 * v1;
  while (q0 >= kBase || q0 * v0 > ((rest << 32) | u0)) {
    --q0;
    rest += v1;
    if (rest >= kBase) break;
  }
  const std::uint64_t remainder = ((u21 << 32) + u0 - q0 * v) >> s;
  return {(q1 << 32) | q0, remainder};
}

#if defined(__wasm__)
constexpr UInt128 Multiply64(std::uint64_t a, std::uint64_t b) { return PortableMultiply64(a, b); }
constexpr UInt128 ShiftRight(UInt128 x, int n) { return PortableShiftRight(x, n); }
constexpr UInt128 ShiftLeft(UInt128 x, int n) { return PortableShiftLeft(x, n); }
constexpr QuotientRemainder Divide128By64(std::uint64_t high, std::uint64_t low,
                                          std::uint64_t divisor) {
  return PortableDivide128By64(high, low, divisor);
}
#else
constexpr UInt128 Multiply64(std::uint64_t a, std::uint64_t b) {
  return static_cast<UInt128>(a) * b;
}
constexpr UInt128 ShiftRight(UInt128 x, int n) { return x >> n; }
constexpr UInt128 ShiftLeft(UInt128 x, int n) { return x << n; }
constexpr QuotientRemainder Divide128By64(std::uint64_t high, std::uint64_t low,
                                          std::uint64_t divisor) {
  const UInt128 dividend = FromHalves(high, low);
  return {static_cast<std::uint64_t>(dividend / divisor),
          static_cast<std::uint64_t>(dividend % divisor)};
}
#endif

}  // namespace numeric::detail
