// The processor's own 80-bit type beside Extended, for the tests, fuzzers and
// benchmarks that hold the two side by side. The core itself never includes this.
//
// CALC_HAVE_X87 is 1 where long double is the x87 extended format (x86 with GCC or
// clang, Linux and mingw-w64 alike), 0 elsewhere; the functions exist only with 1.
//   ToLongDouble(Extended(1)) == 1.0L;  FromLongDouble(-2.0L).sign_exponent() == 0xC000
#pragma once

#include <cfloat>
#include <cstdint>
#include <cstring>

#include "numeric/extended.h"

#if (defined(__x86_64__) || defined(__i386__)) && LDBL_MANT_DIG == 64
#define CALC_HAVE_X87 1
#else
#define CALC_HAVE_X87 0
#endif

// CALC_HAVE_X87_REFERENCE adds the C library's exact long double conversions
// (glibc's strtold_l and printf of a long double under a pinned "C" locale).
#if CALC_HAVE_X87 && defined(__GLIBC__)
#define CALC_HAVE_X87_REFERENCE 1
#else
#define CALC_HAVE_X87_REFERENCE 0
#endif

#if CALC_HAVE_X87
namespace numeric::x87 {

inline long double ToLongDouble(Extended x) {
  unsigned char bytes[sizeof(long double)] = {};
  const std::uint64_t significand = x.significand();
  const auto sign_exponent = static_cast<std::uint16_t>(x.sign_exponent());
  std::memcpy(bytes, &significand, 8);
  std::memcpy(bytes + 8, &sign_exponent, 2);
  long double value;
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

inline Extended FromLongDouble(long double x) {
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  std::uint64_t significand;
  std::uint16_t sign_exponent;
  std::memcpy(&significand, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  return Extended::FromFields(significand, sign_exponent);
}

}  // namespace numeric::x87
#endif
