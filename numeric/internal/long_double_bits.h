// The 80-bit extended format's fields: a 64-bit mantissa (integer bit included)
// and 16 bits of sign and biased exponent.
// Example: FromFields(1ull << 63, 0x3FFF) == 1.0L; ToFields(-2.0L) gives mantissa
// 1 << 63, biased exponent 0x4000, negative.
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

struct LongDoubleFields {
  std::uint64_t mantissa;  // |x| = mantissa x 2^(biased_exponent - 16383 - 63)
  int biased_exponent;     // 0 for denormals (read as 1), 0x7FFF for INF and NaN
  bool negative;
};

inline LongDoubleFields ToFields(long double x) {
  unsigned char bytes[sizeof x];
  std::memcpy(bytes, &x, sizeof x);
  LongDoubleFields fields;
  std::uint16_t sign_exponent;
  std::memcpy(&fields.mantissa, bytes, 8);
  std::memcpy(&sign_exponent, bytes + 8, 2);
  fields.biased_exponent = sign_exponent & 0x7FFF;
  fields.negative = (sign_exponent & 0x8000) != 0;
  return fields;
}

inline long double FromFields(const LongDoubleFields& fields) {
  return FromFields(fields.mantissa,
                    static_cast<unsigned>(fields.biased_exponent) | (fields.negative ? 0x8000u : 0u));
}

}  // namespace numeric
