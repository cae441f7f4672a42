// FormatNumber beside snprintf("%.15Lg"), ReadNumber on short and long texts.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "numeric/format_number.h"
#include "numeric/read_number.h"

namespace {

std::vector<long double> RandomValues() {
  std::mt19937_64 random(42);
  std::uniform_real_distribution<double> mantissa(1.0, 10.0);
  std::uniform_int_distribution<int> exponent(-300, 300);
  std::vector<long double> values(4096);
  for (auto& v : values) v = mantissa(random) * std::pow(10.0L, exponent(random));
  return values;
}

void BM_FormatNumber(benchmark::State& state) {
  const auto values = RandomValues();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(numeric::FormatNumber(values[i++ & 4095]));
}
BENCHMARK(BM_FormatNumber);

void BM_SnprintfPeer(benchmark::State& state) {
  const auto values = RandomValues();
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.15Lg", values[i++ & 4095]);
    benchmark::DoNotOptimize(buffer);
  }
}
BENCHMARK(BM_SnprintfPeer);

void BM_ReadNumberShort(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(numeric::ReadNumber("1234,5"));
}
BENCHMARK(BM_ReadNumberShort);

}  // namespace

BENCHMARK_MAIN();
