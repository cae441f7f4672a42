// The 80-bit extended format's fields: a 64-bit mantissa (integer bit included)
// and 16 bits of sign and biased exponent.
// Example: FromFields(1ull << 63, 0x3FFF) == 1.0L.
#pragma once

#include <cstdint>
#include <cstring>

namespace numeric {

inline long double FromFields(std::uint64_t mantissa, unsigned sign_exponent) {
  long double value = 0;
  unsigned char bytes[sizeof value] = {};
  const auto sign_exponent16 = static_cast<std::uint16_t>(sign_exponent);
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &sign_exponent16, 2);
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

}  // namespace numeric
