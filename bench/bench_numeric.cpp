// FormatNumber beside snprintf("%.15Lg") on the same values; ReadNumber on short
// texts and on 1 MiB / 16 MiB texts beside a memchr scan of the same bytes and
// strtold of the canonical text. The ratios are printed after the table.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"

namespace {

constexpr std::size_t kValueCount = 4096;  // a power of two

long double FromFields(std::uint64_t mantissa, unsigned sign_exponent) {
  long double value = 0;
  unsigned char bytes[sizeof value] = {};
  const auto sign_exponent16 = static_cast<std::uint16_t>(sign_exponent);
  std::memcpy(bytes, &mantissa, 8);
  std::memcpy(bytes + 8, &sign_exponent16, 2);
  std::memcpy(&value, bytes, sizeof value);
  return value;
}

// Random sign, exponent field and mantissa over the whole range; one in sixteen
// a denormal.
const std::vector<long double>& WholeRangeValues() {
  static const std::vector<long double> values = [] {
    std::mt19937_64 random(42);
    std::vector<long double> v(kValueCount);
    for (auto& x : v) {
      const std::uint64_t choice = random();
      const unsigned sign = static_cast<unsigned>(choice & 1) << 15;
      const std::uint64_t mantissa = random();
      if ((choice >> 1) % 16 == 0) {
        x = FromFields((mantissa >> (1 + (choice >> 8) % 63)) | 1, sign);
      } else {
        const unsigned exponent = 1 + static_cast<unsigned>((choice >> 8) % 32766);
        x = FromFields(mantissa | std::uint64_t{1} << 63, sign | exponent);
      }
    }
    return v;
  }();
  return values;
}

// What a calculator shows: whole numbers, one-decimal values, quotients like
// 2/343 evaluated in extended precision, and full-precision values in 1..1e6.
const std::vector<long double>& DisplayValues() {
  static const std::vector<long double> values = [] {
    std::mt19937_64 random(43);
    std::vector<long double> v(kValueCount);
    for (std::size_t i = 0; i < v.size(); ++i) {
      switch (i % 4) {
        case 0: v[i] = static_cast<long double>(random() % 1001); break;
        case 1: v[i] = static_cast<double>(random() % 10000) / 10; break;  // 335.2, 12.5
        case 2: v[i] = static_cast<long double>(1 + random() % 1000) / 343; break;
        default: v[i] = 1 + static_cast<long double>(random() >> 11) * 0x1p-53L * 999999; break;
      }
    }
    v[0] = 500;
    v[1] = 12.5L;
    v[2] = 335.2L;
    v[3] = 2.0L / 343;
    return v;
  }();
  return values;
}

void FormatValues(benchmark::State& state, const std::vector<long double>& values) {
  std::size_t i = 0;
  for (auto _ : state) {
    std::string text = numeric::FormatNumber(values[i++ & (kValueCount - 1)]);
    benchmark::DoNotOptimize(text.data());
  }
}

void SnprintfValues(benchmark::State& state, const std::vector<long double>& values) {
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    std::snprintf(buffer, sizeof buffer, "%.15Lg", values[i++ & (kValueCount - 1)]);
    benchmark::DoNotOptimize(buffer);
    benchmark::ClobberMemory();
  }
}

void BM_FormatNumber_WholeRange(benchmark::State& s) { FormatValues(s, WholeRangeValues()); }
void BM_Snprintf_WholeRange(benchmark::State& s) { SnprintfValues(s, WholeRangeValues()); }
void BM_FormatNumber_Display(benchmark::State& s) { FormatValues(s, DisplayValues()); }
void BM_Snprintf_Display(benchmark::State& s) { SnprintfValues(s, DisplayValues()); }
BENCHMARK(BM_FormatNumber_WholeRange);
BENCHMARK(BM_Snprintf_WholeRange);
BENCHMARK(BM_FormatNumber_Display);
BENCHMARK(BM_Snprintf_Display);

void BM_ReadNumber_Short(benchmark::State& state) {
  const char* texts[] = {"1234,5", "12.5", "-0,00583090379008746", "1 000 000", "335,2"};
  std::size_t i = 0;
  std::int64_t bytes = 0;
  for (auto _ : state) {
    const char* text = texts[i++ % 5];
    bytes += static_cast<std::int64_t>(std::strlen(text));
    benchmark::DoNotOptimize(numeric::ReadNumber(text));
  }
  state.SetBytesProcessed(bytes);
}
BENCHMARK(BM_ReadNumber_Short);

// Digits, blanks and separators mixed. "digits": every digit 0-9; "zeros": a "1"
// and then zeros only, so no digit ends the search for a non-zero one early.
std::string MixedText(std::size_t size, bool zeros) {
  std::mt19937_64 random(size + zeros);
  std::string text(size, '0');
  text[0] = '1';
  for (std::size_t i = 1; i < size; ++i) {
    const unsigned roll = static_cast<unsigned>(random() % 100);
    if (roll < 15) {
      text[i] = ' ';
    } else if (roll < 22) {
      text[i] = ',';
    } else if (roll < 30) {
      text[i] = '.';
    } else if (!zeros) {
      text[i] = static_cast<char>('0' + roll % 10);
    }
  }
  return text;
}

const std::string& Text(std::size_t mebibytes, bool zeros) {
  static std::map<std::pair<std::size_t, bool>, std::string> texts;
  auto& text = texts[{mebibytes, zeros}];
  if (text.empty()) text = MixedText(mebibytes << 20, zeros);
  return text;
}

void ReadLong(benchmark::State& state, bool zeros) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), zeros);
  for (auto _ : state) benchmark::DoNotOptimize(numeric::ReadNumber(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void MemchrLong(benchmark::State& state, bool zeros) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), zeros);
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::memchr(text.data(), '\x01', text.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void StrtoldLong(benchmark::State& state, bool zeros) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), zeros);
  static const locale_t classic = newlocale(LC_ALL_MASK, "C", locale_t{});
  numeric::SetDecimalSeparator(".");
  const std::string canonical = numeric::CanonicalText(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(strtold_l(canonical.c_str(), nullptr, classic));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadNumber_Digits(benchmark::State& s) { ReadLong(s, false); }
void BM_Memchr_Digits(benchmark::State& s) { MemchrLong(s, false); }
void BM_Strtold_Digits(benchmark::State& s) { StrtoldLong(s, false); }
void BM_ReadNumber_Zeros(benchmark::State& s) { ReadLong(s, true); }
void BM_Memchr_Zeros(benchmark::State& s) { MemchrLong(s, true); }
void BM_Strtold_Zeros(benchmark::State& s) { StrtoldLong(s, true); }
BENCHMARK(BM_ReadNumber_Digits)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memchr_Digits)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Strtold_Digits)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadNumber_Zeros)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Memchr_Zeros)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Strtold_Zeros)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond);

// The console table, and the seconds per iteration of every run for the ratios.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  RatioReporter() : ConsoleReporter(isatty(fileno(stdout)) ? OO_Defaults : OO_Tabular) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds_[run.benchmark_name()] =
            run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
  }

  void PrintRatio(const char* label, const std::string& numerator,
                  const std::string& denominator) const {
    const auto a = seconds_.find(numerator);
    const auto b = seconds_.find(denominator);
    if (a == seconds_.end() || b == seconds_.end() || b->second <= 0) return;
    std::printf("%-58s %8.2f\n", label, a->second / b->second);
  }

 private:
  std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nRatios (time / time)\n");
  reporter.PrintRatio("snprintf %.15Lg / FormatNumber, whole range", "BM_Snprintf_WholeRange",
                      "BM_FormatNumber_WholeRange");
  reporter.PrintRatio("snprintf %.15Lg / FormatNumber, display values", "BM_Snprintf_Display",
                      "BM_FormatNumber_Display");
  for (const char* kind : {"Digits", "Zeros"}) {
    const std::string read = std::string("BM_ReadNumber_") + kind;
    std::printf("%s text:\n", kind);
    reporter.PrintRatio("  ReadNumber 16 MiB / 1 MiB", read + "/16", read + "/1");
    reporter.PrintRatio("  memchr 16 MiB / 1 MiB", std::string("BM_Memchr_") + kind + "/16",
                        std::string("BM_Memchr_") + kind + "/1");
    reporter.PrintRatio("  ReadNumber / memchr, 16 MiB", read + "/16",
                        std::string("BM_Memchr_") + kind + "/16");
    reporter.PrintRatio("  strtold of the canonical text / ReadNumber, 16 MiB",
                        std::string("BM_Strtold_") + kind + "/16", read + "/16");
  }
  benchmark::Shutdown();
  return 0;
}
