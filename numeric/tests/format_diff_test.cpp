// FormatNumber and its digit generator against the printf reference on random
// long doubles from the whole range. FORMAT_DIFF_COUNT sets the number of values
// (default one million), FORMAT_DIFF_SEED the first seed.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "numeric/internal/decimal_digits.h"
#include "numeric/format_number.h"
#include "numeric/internal/x87.h"
#include "reference_format.h"

#if CALC_HAVE_X87_REFERENCE

namespace {

using numeric::x87::FromLongDouble;

// The mantissa is used as given, so the caller sets the integer bit for a normal value. The sign
// sits in bit 15 of sign_exponent, above the 15-bit exponent.
long double FromFields(std::uint64_t mantissa, unsigned sign_exponent) {
  return numeric::x87::ToLongDouble(numeric::Extended::FromFields(mantissa, sign_exponent));
}

// Random sign, exponent field and mantissa with the integer bit set. One value
// in eight is a denormal with 1 to 63 leading zero bits, one in four has its
// exponent within 2^±80 so that plain display values are well represented.
long double RandomValue(std::mt19937_64& random) {
  // One draw decides the shape from separate bits: bit 0 the sign, bits 1 to 3 the case, bits 4
  // and up the shift or exponent.
  const std::uint64_t choice = random();
  const unsigned sign = static_cast<unsigned>(choice & 1) << 15;
  const std::uint64_t mantissa = random();
  switch ((choice >> 1) % 8) {
    case 0: {
      const int zeros = 1 + static_cast<int>((choice >> 4) % 63);
      // Exponent field 0 with the integer bit shifted out makes a denormal. A shift by 63 leaves 0
      // or 1, and the lower bound of 1 keeps zero out.
      return FromFields(std::max<std::uint64_t>(mantissa >> zeros, 1), sign);
    }
    case 1:
    case 2: {
      const unsigned exponent = 16383 - 80 + static_cast<unsigned>((choice >> 4) % 161);
      return FromFields(mantissa | std::uint64_t{1} << 63, sign | exponent);
    }
    default: {
      // Fields 1 to 32766 leave out 0 and 32767, the field of infinities and NaNs, so each
      // generated value is finite.
      const unsigned exponent = 1 + static_cast<unsigned>((choice >> 4) % 32766);
      return FromFields(mantissa | std::uint64_t{1} << 63, sign | exponent);
    }
  }
}

std::uint64_t FromEnvironment(const char* name, std::uint64_t fallback) {
  const char* text = std::getenv(name);
  return text != nullptr && *text != '\0' ? std::strtoull(text, nullptr, 10) : fallback;
}

std::string Describe(long double value) {
  char text[64];
  // Hexadecimal floating point shows the value exactly, so a reported mismatch can be reproduced.
  std::snprintf(text, sizeof text, "%La", value);
  return text;
}

TEST(FormatDifferential, RandomValuesMatchReference) {
  const std::uint64_t count = FromEnvironment("FORMAT_DIFF_COUNT", 1000000);
  const std::uint64_t seed = FromEnvironment("FORMAT_DIFF_SEED", 20240611);
  // hardware_concurrency may return 0, which would leave no worker and divide by zero below.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 16u);

  std::mutex mutex;
  std::vector<std::string> mismatches;
  std::uint64_t mismatch_count = 0;
  const auto start = std::chrono::steady_clock::now();
  std::vector<std::thread> threads;
  for (unsigned worker = 0; worker < workers; ++worker) {
    // The worker number is captured by value because the loop goes on changing it while the thread
    // runs.
    threads.emplace_back([&, worker] {
      // The values drawn depend on the number of workers too, so repeating a run takes the same
      // seed and thread count.
      std::mt19937_64 random(seed + worker);
      // The first workers take the remainder: 10 values over 4 workers give 3, 3, 2 and 2.
      const std::uint64_t share = count / workers + (worker < count % workers ? 1 : 0);
      for (std::uint64_t i = 0; i < share; ++i) {
        const long double value = RandomValue(random);
        const numeric_test::ReferenceDigits expected = numeric_test::ReferenceEighteenDigits(value);
        const numeric::detail::EighteenDigits digits = numeric::detail::FirstEighteenDigits(FromLongDouble(value));
        // A plain comparison finds the sign because RandomValue yields neither zeros nor NaNs.
        const std::string expected_text = numeric_test::ReferenceLayout(expected, value < 0);
        const std::string text = numeric::FormatNumber(FromLongDouble(value));
        if (digits.digits == expected.digits && digits.exponent == expected.exponent &&
            text == expected_text) {
          continue;
        }
        // Only mismatches take the lock, so matching values run in parallel. Every mismatch is
        // counted, but only the first ten are described.
        const std::lock_guard<std::mutex> lock(mutex);
        if (++mismatch_count <= 10) {
          mismatches.push_back(Describe(value) + ": " + std::to_string(digits.digits) + "e" +
                               std::to_string(digits.exponent) + " '" + text + "', expected " +
                               std::to_string(expected.digits) + "e" +
                               std::to_string(expected.exponent) + " '" + expected_text + "'");
        }
      }
    });
  }
  // After the joins the shared results can be read without the lock.
  for (auto& thread : threads) thread.join();
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("%llu values, seed %llu, %u threads, %.2f s\n",
              static_cast<unsigned long long>(count), static_cast<unsigned long long>(seed),
              workers, seconds);

  EXPECT_EQ(mismatch_count, 0u);
  for (const std::string& mismatch : mismatches) ADD_FAILURE() << mismatch;
}

}  // namespace

#endif  // CALC_HAVE_X87_REFERENCE
