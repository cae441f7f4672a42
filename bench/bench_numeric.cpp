// FormatNumber beside snprintf("%.15Lg") on the same 1 M values: random values over
// the whole long double range, values like those a calculator shows, and the
// display products of the cooling model. ReadNumber on short texts and on 1, 16
// and 64 MiB texts beside a memchr scan of the same bytes, and strtold of the
// canonical text of 1 and 16 MiB. The ratios are printed after the table, and the rows of ./bench.sh's summary.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <locale.h>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "cooling/circuits/water_circuit.h"
#include "cooling/circuits/second_circuit.h"
#include "bench/gbench_support.h"
#include "cooling/cooling_model.h"
#include "cooling/group_table.h"
#include "numeric/fault.h"
#include "numeric/format_number.h"
#include "numeric/internal/c_locale.h"
#include "numeric/internal/x87.h"
#include "numeric/read_number.h"

namespace {

// 2^20 = 1,048,576 values. WholeRangeValues, DisplayValues and ModelProducts each return exactly
// this many, and FormatRows divides by it to get the time per value, so a set of another size
// would falsify that figure.
constexpr std::size_t kValueCount = std::size_t{1} << 20;

// sign_exponent packs the sign in bit 15 above a 15-bit exponent field, as in the x87 format.
// Passing the sign alone leaves the exponent field zero, which is how the caller below makes
// denormals.
long double FromFields(std::uint64_t mantissa, unsigned sign_exponent) {
  return numeric::x87::ToLongDouble(numeric::Extended::FromFields(mantissa, sign_exponent));
}

// Random sign, exponent field and mantissa over the whole range; one in sixteen
// a denormal.
const std::vector<long double>& WholeRangeValues() {
  // Built once, on the first call, and shared by the FormatNumber and snprintf benchmarks. The
  // fixed seed makes the values the same in every run, so results can be compared between runs.
  static const std::vector<long double> values = [] {
    std::mt19937_64 random(42);
    std::vector<long double> v(kValueCount);
    for (auto& x : v) {
      const std::uint64_t choice = random();
      // One random word drives several choices: bit 0 is the sign, the bits above it pick denormal
      // or normal, and the bits from 8 up give the shift or the exponent.
      const unsigned sign = static_cast<unsigned>(choice & 1) << 15;
      const std::uint64_t mantissa = random();
      if ((choice >> 1) % 16 == 0) {
        // The shift is 1 to 63, so the top mantissa bit is clear, as a denormal needs, and the
        // magnitudes spread over many bit lengths. The final | 1 keeps the value from being zero:
        // a shift of 63 leaves 0 or 1, and both become 1.
        x = FromFields((mantissa >> (1 + (choice >> 8) % 63)) | 1, sign);
      } else {
        // The field runs from 1 to 32766. That leaves out 0, used by denormals, and 32767, which
        // encodes infinities and NaNs.
        const unsigned exponent = 1 + static_cast<unsigned>((choice >> 8) % 32766);
        // The x87 format stores the leading mantissa bit explicitly. Without bit 63 set, a
        // non-zero exponent field would give an invalid encoding instead of a normal number.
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
        // The division is done in double and widened afterwards, so the value carries double's
        // rounding error: 3352 / 10 is the double nearest 335.2, unlike the 335.2L stored below.
        case 1: v[i] = static_cast<double>(random() % 10000) / 10; break;  // 335.2, 12.5
        // The cast covers the whole numerator, so the division runs in long double and gives
        // quotients from 1/343 to 1000/343.
        case 2: v[i] = static_cast<long double>(1 + random() % 1000) / 343; break;
        // The shift leaves 53 random bits, which 0x1p-53L scales to a fraction in [0, 1).
        // Multiplying by 999999 and adding 1 gives a value from 1 up to just under 1e6.
        default: v[i] = 1 + static_cast<long double>(random() >> 11) * 0x1p-53L * 999999; break;
      }
    }
    // The first four random values are overwritten with fixed ones, so these cases are in the set
    // whatever the generator yields.
    v[0] = 500;
    v[1] = 12.5L;
    v[2] = 335.2L;
    v[3] = 2.0L / 343;
    return v;
  }();
  return values;
}

// Recalculate needs a sink to report to. ModelProducts reads the numbers from the model's fields
// afterwards, so the texts passed here can be dropped.
class DiscardingSink : public cooling::ResultSink {
 public:
  void ShowGroupLabel(std::string_view) override {}
  void ShowActualPower(std::string_view) override {}
  void ShowResult(int, std::string_view) override {}
};

// The six values a recalculation shows (actual power, then rows 1 to 5 with their
// x1000 scaling), for both circuits, every group, and typed inputs: nominal power
// 1..10000 with one decimal, temperature drop 0.1..100.
const std::vector<long double>& ModelProducts() {
  static const std::vector<long double> values = [] {
    std::mt19937_64 random(44);
    std::vector<long double> v;
    v.reserve(kValueCount);
    DiscardingSink sink;
    // Each round adds six values, so the loop stops while six more would still fit: 174,762 rounds
    // give 1,048,572 values, four short of the full count.
    for (std::size_t i = 0; v.size() + 6 <= kValueCount; ++i) {
      cooling::CoolingModel model;
      // Odd rounds take the second circuit and even ones the water circuit. A new model is reset
      // each round, so no inputs carry over from the one before.
      model.ResetToDefaults(i % 2 ? cooling::kSecondCircuit : cooling::kWaterCircuit);
      if (i >= 12) {  // the defaults first
        // Dividing by 10 gives inputs with one decimal, like typed ones: 0.1 to 10000.0 here and
        // 0.1 to 100.0 for the temperature drop. Both must be set after ResetToDefaults and before
        // Recalculate.
        model.PowerNominal = static_cast<double>(1 + random() % 100000) / 10;
        model.TempDrop = static_cast<double>(1 + random() % 1000) / 10;
      }
      // Dividing i by 2 gives both circuits of a pair of rounds the same group. With six groups,
      // rounds 0 to 11 go once through every circuit and group on the defaults, which is why
      // random inputs start at 12.
      model.Recalculate(1 + static_cast<int>(i / 2 % cooling::GroupCount), sink);
      v.push_back(model.PowerActual);
      v.push_back(model.EngineFlow);
      // The cast comes before the multiplication so that the scaling is done in long double and
      // its full-precision product reaches the formatter.
      v.push_back(static_cast<long double>(model.EngineTime) * 1000);
      v.push_back(model.CoefKl);
      v.push_back(static_cast<long double>(model.CoefKn) * 1000);
      v.push_back(model.CoefKx);
    }
    while (v.size() < kValueCount) v.push_back(v[v.size() % 6]);
    return v;
  }();
  return values;
}

// One iteration formats every value of the set.
void FormatAll(benchmark::State& state, const std::vector<long double>& long_doubles) {
  // The same values in the software type, converted before the clock starts.
  std::vector<numeric::Extended> values;
  values.reserve(long_doubles.size());
  for (const long double x : long_doubles) values.push_back(numeric::x87::FromLongDouble(x));
  for (auto _ : state) {
    for (const numeric::Extended value : values) {
      std::string text = numeric::FormatNumber(value);
      // Keeps the compiler from dropping a string nobody reads. Creating and destroying the string
      // is part of the measured time.
      benchmark::DoNotOptimize(text.data());
    }
  }
  // Counts values, not passes, so the items per second in the table are values formatted per
  // second.
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// The timed loop runs inside SnprintfEach, so the iteration count is read after it returns.
void SnprintfAll(benchmark::State& state, const std::vector<long double>& values) {
  bench::SnprintfEach(state, values);
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * values.size()));
}

// FormatRows and main look these benchmarks up by name, built as "BM_FormatNumber_" or
// "BM_Snprintf_" plus the kind. A function renamed here without changing those strings would lose
// its summary row and ratio without an error.
void BM_FormatNumber_WholeRange(benchmark::State& s) { FormatAll(s, WholeRangeValues()); }
void BM_Snprintf_WholeRange(benchmark::State& s) { SnprintfAll(s, WholeRangeValues()); }
void BM_FormatNumber_Display(benchmark::State& s) { FormatAll(s, DisplayValues()); }
void BM_Snprintf_Display(benchmark::State& s) { SnprintfAll(s, DisplayValues()); }
void BM_FormatNumber_ModelProducts(benchmark::State& s) { FormatAll(s, ModelProducts()); }
void BM_Snprintf_ModelProducts(benchmark::State& s) { SnprintfAll(s, ModelProducts()); }
// snprintf takes seconds for the million values of the whole range: one pass a
// repetition.
BENCHMARK(BM_FormatNumber_WholeRange)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Snprintf_WholeRange)->Unit(benchmark::kMillisecond)->Iterations(1)
    ->Repetitions(bench::kRepetitions);
// No fixed iteration count here, unlike the whole-range pair: the library chooses how many passes
// each repetition needs.
BENCHMARK(BM_FormatNumber_Display)->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Snprintf_Display)->Unit(benchmark::kMillisecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_FormatNumber_ModelProducts)->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Snprintf_ModelProducts)->Unit(benchmark::kMillisecond)
    ->Repetitions(bench::kRepetitions);

// Goes round five texts that differ in separator, sign, blanks and length. Bytes are added up text
// by text, because the iteration count need not be a multiple of five.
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
// Appears in the benchmark table alone; no ratio or summary row uses it.
BENCHMARK(BM_ReadNumber_Short)->Repetitions(bench::kRepetitions);

// Digits, blanks and separators mixed. "digits": every digit 0-9; "zeros": a "1"
// and then zeros only, so no digit ends the search for a non-zero one early.
std::string MixedText(std::size_t size, bool zeros) {
  // The seed depends on the size and the kind, so each text is the same in every run. The size
  // must be at least 1 for the leading digit.
  std::mt19937_64 random(size + zeros);
  std::string text(size, '0');
  text[0] = '1';
  for (std::size_t i = 1; i < size; ++i) {
    // A roll of 0 to 99 gives about 15% blanks, 7% commas, 8% points and 70% digits. In the zeros
    // text those 70% keep the '0' the string was filled with.
    const unsigned roll = static_cast<unsigned>(random() % 100);
    if (roll < 15) {
      text[i] = ' ';
    } else if (roll < 22) {
      text[i] = ',';
    } else if (roll < 30) {
      text[i] = '.';
    } else if (!zeros) {
      // Rolls 30 to 99 hold each last digit seven times, so the ten digits are equally likely; a
      // roll of 47 gives '7'.
      text[i] = static_cast<char>('0' + roll % 10);
    }
  }
  return text;
}

// Builds each text on first use and keeps it, so the ReadNumber, memchr and strtold benchmarks
// work on the same bytes. The returned reference stays valid when other texts are added, because
// std::map does not move its elements.
const std::string& Text(std::size_t mebibytes, bool zeros) {
  static std::map<std::pair<std::size_t, bool>, std::string> texts;
  auto& text = texts[{mebibytes, zeros}];
  if (text.empty()) text = MixedText(mebibytes << 20, zeros);
  return text;
}

// The benchmark's argument is the size in MiB. The text is fetched before the loop, so generating
// it is not timed.
void ReadLong(benchmark::State& state, bool zeros) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), zeros);
  for (auto _ : state) benchmark::DoNotOptimize(numeric::ReadNumber(text));
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void MemchrLong(benchmark::State& state, bool zeros) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), zeros);
  for (auto _ : state) {
    // MixedText writes no '\x01' byte, so memchr finds nothing and has to scan the whole text.
    // That makes it a measure of how fast the machine can pass over these bytes once.
    benchmark::DoNotOptimize(std::memchr(text.data(), '\x01', text.size()));
  }
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void StrtoldLong(benchmark::State& state, bool zeros) {
  const std::string& text = Text(static_cast<std::size_t>(state.range(0)), zeros);
  // The separator is set before CanonicalText runs, so that strtold_l gets a text with a decimal
  // point. Both steps are done before the loop, which leaves just the conversion in the measured
  // time.
  numeric::SetDecimalSeparator(".");
  const std::string canonical = numeric::CanonicalText(text);
  for (auto _ : state) {
    benchmark::DoNotOptimize(strtold_l(canonical.c_str(), nullptr, numeric::detail::CLocale()));
  }
  // Counts the bytes of the original text, not of the canonical one, so the rate can be set beside
  // ReadNumber's for the same input.
  state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * text.size()));
}

void BM_ReadNumber_Digits(benchmark::State& s) { ReadLong(s, false); }
void BM_Memchr_Digits(benchmark::State& s) { MemchrLong(s, false); }
void BM_Strtold_Digits(benchmark::State& s) { StrtoldLong(s, false); }
void BM_ReadNumber_Zeros(benchmark::State& s) { ReadLong(s, true); }
void BM_Memchr_Zeros(benchmark::State& s) { MemchrLong(s, true); }
void BM_Strtold_Zeros(benchmark::State& s) { StrtoldLong(s, true); }
// Growth is judged from 16 to 64 MiB, where neither size fits in a cache; 1 MiB
// may, so the step from 1 to 16 MiB shows the machine's memory as much as the code.
#define LONG_TEXT_BENCHMARK(name)                                                       \
  BENCHMARK(name)->Arg(1)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond)->Repetitions( \
      bench::kRepetitions)
// Has no 64 MiB size, so code that looks up a strtold result may ask for "/1" or "/16" but not
// "/64".
#define CANONICAL_TEXT_BENCHMARK(name)                                                  \
  BENCHMARK(name)->Arg(1)->Arg(16)->Unit(benchmark::kMicrosecond)->Repetitions( \
      bench::kRepetitions)
LONG_TEXT_BENCHMARK(BM_ReadNumber_Digits);
LONG_TEXT_BENCHMARK(BM_Memchr_Digits);
CANONICAL_TEXT_BENCHMARK(BM_Strtold_Digits);
LONG_TEXT_BENCHMARK(BM_ReadNumber_Zeros);
LONG_TEXT_BENCHMARK(BM_Memchr_Zeros);
CANONICAL_TEXT_BENCHMARK(BM_Strtold_Zeros);

// Turns the reporter's medians into ratios and rates, with 0 standing for a missing result. It
// keeps a reference, so the reporter must outlive it; main declares the reporter first.
class Ratios {
 public:
  explicit Ratios(const bench::MedianReporter& reporter) : reporter_(reporter) {}

  // a / b of the medians, or 0 when either did not run.
  double Of(const std::string& a, const std::string& b) const {
    const double x = reporter_.Seconds(a), y = reporter_.Seconds(b);
    // Checking both times also avoids a division by zero when the benchmark in the denominator was
    // filtered out.
    return x > 0 && y > 0 ? x / y : 0;
  }

  void Print(const char* label, const std::string& a, const std::string& b) const {
    // Prints nothing when a result is missing, so a run of selected benchmarks shows just the
    // ratios it can back.
    if (const double ratio = Of(a, b); ratio > 0) std::printf("%-58s %8.2f\n", label, ratio);
  }

  // The size must match the one in the benchmark's name. The result is in decimal megabytes: 16
  // MiB is 16,777,216 bytes, so 0.1 s gives about 168 MB/s.
  double MegabytesPerSecond(const std::string& name, std::size_t mebibytes) const {
    const double seconds = reporter_.Seconds(name);
    return seconds > 0 ? static_cast<double>(mebibytes << 20) / seconds / 1e6 : 0;
  }

 private:
  const bench::MedianReporter& reporter_;
};

void FormatRows(const bench::MedianReporter& reporter, const Ratios& ratios) {
  const struct {
    const char* kind;
    const char* label;
  } sets[] = {{"WholeRange", "random over the whole range"},
              {"Display", "values a calculator shows"},
              {"ModelProducts", "display products of the model"}};
  for (const auto& set : sets) {
    const std::string subject = std::string("BM_FormatNumber_") + set.kind;
    const std::string peer = std::string("BM_Snprintf_") + set.kind;
    // A set is skipped unless both sides ran, so the speedup below is not judged on a ratio of 0.
    if (!reporter.Has(subject) || !reporter.Has(peer)) continue;
    // The peer's time is on top, so larger is better for FormatNumber: 300 ms against 100 ms gives
    // 3.0x and meets the goal of 2x.
    const double speedup = ratios.Of(peer, subject);
    // One iteration formats the whole set, so its time is divided by the count: about 104.9 ms a
    // pass is 100 ns a value.
    const double n = static_cast<double>(kValueCount);
    bench::SummaryRow(bench::Format("FormatNumber, 1 M values: %s", set.label),
                      bench::Duration(reporter.Seconds(subject) / n) + "/value",
                      bench::Duration(reporter.Seconds(peer) / n) + "/value (snprintf)",
                      bench::Format("%.1fx faster", speedup), ">= 2x faster",
                      bench::Verdict(speedup >= 2, "FormatNumber is slower than that"));
  }
}

// Adds a growth row for each kind of text that has both sizes, remembering the kind with the lower
// 16 MiB rate. A single throughput row for that kind follows.
void ReadRows(const bench::MedianReporter& reporter, const Ratios& ratios) {
  double slowest_rate = 0;
  const char* slowest_kind = "";
  for (const char* kind : {"Digits", "Zeros"}) {
    const std::string read = std::string("BM_ReadNumber_") + kind;
    const std::string memchr = std::string("BM_Memchr_") + kind;
    const std::string strtold = std::string("BM_Strtold_") + kind;
    if (!reporter.Has(read + "/64") || !reporter.Has(read + "/16")) continue;
    // Four times the text should take four times as long.
    const double growth = ratios.Of(read + "/64", read + "/16");
    // This is 0 when the memchr benchmarks did not run. The second condition of the verdict then
    // cannot hold, and the fixed limit of 5x decides alone.
    const double memchr_growth = ratios.Of(memchr + "/64", memchr + "/16");
    // The 1.05 allows memchr's growth a 5% margin. If memchr grows 5.4x, ReadNumber passes up to
    // 5.67x although that is above 5x.
    bench::SummaryRow(
        bench::Format("ReadNumber 64 MiB / 16 MiB time, %s text",
                      std::strcmp(kind, "Digits") == 0 ? "digits" : "zeros"),
        bench::Duration(reporter.Seconds(read + "/64")) + " / " +
            bench::Duration(reporter.Seconds(read + "/16")),
        bench::Format("memchr %.1fx", memchr_growth), bench::Format("%.2fx", growth),
        "<= 5x, or <= memchr's growth",
        // Where even 16 MiB stays in the caches, memchr itself grows more than
        // 4x from 16 to 64 MiB; the reader is then judged against that.
        bench::Verdict(growth <= 5 || growth <= memchr_growth * 1.05,
                       bench::Format("ReadNumber grows %.2fx, memchr of the same bytes %.1fx",
                                     growth, memchr_growth)));
    const double rate = ratios.MegabytesPerSecond(read + "/16", 16);
    // A rate of 0 means that no kind has been taken yet, so the first one is accepted whatever its
    // speed.
    if (slowest_rate == 0 || rate < slowest_rate) {
      slowest_rate = rate;
      slowest_kind = kind;
    }
  }
  // Still 0 when neither kind had both sizes, and then there is no throughput to report.
  if (slowest_rate > 0) {
    const std::string kind = slowest_kind;
    bench::SummaryRow(
        bench::Format("ReadNumber throughput, 16 MiB (slower text: %s)",
                      kind == "Digits" ? "digits" : "zeros"),
        bench::Format("%.0f MB/s", slowest_rate),
        bench::Format("memchr %.0f MB/s, strtold %.0f MB/s",
                      ratios.MegabytesPerSecond("BM_Memchr_" + kind + "/16", 16),
                      ratios.MegabytesPerSecond("BM_Strtold_" + kind + "/16", 16)),
        bench::Format("%.2fx memchr time",
                      ratios.Of("BM_ReadNumber_" + kind + "/16", "BM_Memchr_" + kind + "/16")),
        ">= 100 MB/s", bench::Verdict(slowest_rate >= 100, "ReadNumber reads too slowly"));
  }
}

}  // namespace

// RunAll must come first, since it fills the reporter that the ratios and summary rows read. The
// verdicts do not feed into the exit status, which is 1 when RunAll fails and otherwise 0.
int main(int argc, char** argv) {
  bench::MedianReporter reporter;
  if (!bench::RunAll(argc, argv, reporter)) return 1;
  const Ratios ratios(reporter);
  std::printf("\nRatios of the medians of CPU time\n");
  // snprintf is the numerator in these three, so a value above 1 means that FormatNumber is
  // faster.
  ratios.Print("snprintf %.15Lg / FormatNumber, whole range", "BM_Snprintf_WholeRange",
               "BM_FormatNumber_WholeRange");
  ratios.Print("snprintf %.15Lg / FormatNumber, display values", "BM_Snprintf_Display",
               "BM_FormatNumber_Display");
  ratios.Print("snprintf %.15Lg / FormatNumber, model products", "BM_Snprintf_ModelProducts",
               "BM_FormatNumber_ModelProducts");
  for (const char* kind : {"Digits", "Zeros"}) {
    const std::string read = std::string("BM_ReadNumber_") + kind;
    const std::string memchr = std::string("BM_Memchr_") + kind;
    std::printf("%s text:\n", kind);
    // For time linear in the length, expect about 16 here and about 4 in the 64 to 16 MiB ratios
    // below; memchr's figures show how much of any excess comes from memory.
    ratios.Print("  ReadNumber 16 MiB / 1 MiB", read + "/16", read + "/1");
    ratios.Print("  memchr 16 MiB / 1 MiB", memchr + "/16", memchr + "/1");
    ratios.Print("  ReadNumber 64 MiB / 16 MiB", read + "/64", read + "/16");
    ratios.Print("  memchr 64 MiB / 16 MiB", memchr + "/64", memchr + "/16");
    ratios.Print("  ReadNumber / memchr, 16 MiB", read + "/16", memchr + "/16");
    ratios.Print("  strtold of the canonical text / ReadNumber, 16 MiB",
                 std::string("BM_Strtold_") + kind + "/16", read + "/16");
  }
  std::printf("\n");
  FormatRows(reporter, ratios);
  ReadRows(reporter, ratios);
  benchmark::Shutdown();
  return 0;
}
