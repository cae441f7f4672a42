// The software extended type beside the processor's: multiplication, division and
// rounding to double of numeric::Extended against the x87 instructions on the same
// operands (long double), and the decimal conversion behind the number reader
// (DecimalToExtended) against glibc's strtold_l on the same numbers, in two sets:
// the canonical texts of numbers as they are typed and as CSV lists hold them, and
// two sets of hard cases (long digit strings; exact halfway points between two
// extended values), each reported on its own. The ratios are printed after the table, and the rows of ./bench.sh's
// summary. Only where long double is the x87 format and the C library is glibc.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "bench/gbench_support.h"
#include "numeric/extended.h"
#include "numeric/internal/decimal_to_extended.h"
#include "numeric/internal/uint128.h"
#include "numeric/internal/x87.h"

#if CALC_HAVE_X87_REFERENCE
#include <locale.h>

#include "numeric/internal/c_locale.h"

namespace {

using numeric::Extended;
using numeric::detail::DecimalToExtended;

// Operand pairs per iteration: both arrays of both types stay in the first-level
// cache.
constexpr std::size_t kPairs = 1024;

struct Operands {
  std::vector<Extended> a, b;
  std::vector<long double> x87_a, x87_b;
};

// Operands as the calculation meets them: half are doubles (inputs, constants),
// half carry a full 64-bit significand (intermediate results); binary exponents
// within 2^-40..2^40 and either sign, so that products and quotients are normal.
const Operands& CalculationOperands() {
  static const Operands operands = [] {
    std::mt19937_64 random(18);
    Operands o;
    auto next = [&](std::size_t i) {
      std::uint64_t significand = random() | std::uint64_t{1} << 63;
      if (i % 2 == 0) significand &= ~std::uint64_t{0x7FF};  // 53 significant bits
      const unsigned exponent = static_cast<unsigned>(16383 - 40 + random() % 81);
      const unsigned sign = (random() & 1) ? 0x8000u : 0u;
      return Extended::FromFields(significand, sign | exponent);
    };
    for (std::size_t i = 0; i < kPairs; ++i) {
      o.a.push_back(next(i));
      o.b.push_back(next(i / 2));
      o.x87_a.push_back(numeric::x87::ToLongDouble(o.a.back()));
      o.x87_b.push_back(numeric::x87::ToLongDouble(o.b.back()));
    }
    return o;
  }();
  return operands;
}

// One iteration: every pair once, the results stored.
template <typename Operation>
void EachPair(benchmark::State& state, Operation operation) {
  std::vector<Extended> results(kPairs);
  const Operands& o = CalculationOperands();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) results[i] = operation(o.a[i], o.b[i]);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

template <typename Operation>
void EachX87Pair(benchmark::State& state, Operation operation) {
  std::vector<long double> results(kPairs);
  const Operands& o = CalculationOperands();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) results[i] = operation(o.x87_a[i], o.x87_b[i]);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

void BM_Extended_Multiply(benchmark::State& s) {
  EachPair(s, [](Extended x, Extended y) { return x * y; });
}
void BM_X87_Multiply(benchmark::State& s) {
  EachX87Pair(s, [](long double x, long double y) { return x * y; });
}
void BM_Extended_Divide(benchmark::State& s) {
  EachPair(s, [](Extended x, Extended y) { return x / y; });
}
void BM_X87_Divide(benchmark::State& s) {
  EachX87Pair(s, [](long double x, long double y) { return x / y; });
}

void BM_Extended_ToDouble(benchmark::State& state) {
  std::vector<double> results(kPairs);
  const Operands& o = CalculationOperands();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) results[i] = o.a[i].ToDouble();
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}
void BM_X87_ToDouble(benchmark::State& state) {
  std::vector<double> results(kPairs);
  const Operands& o = CalculationOperands();
  for (auto _ : state) {
    for (std::size_t i = 0; i < kPairs; ++i) results[i] = static_cast<double>(o.x87_a[i]);
    benchmark::DoNotOptimize(results.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * kPairs));
}

BENCHMARK(BM_Extended_Multiply)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_X87_Multiply)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Extended_Divide)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_X87_Divide)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Extended_ToDouble)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_X87_ToDouble)->Repetitions(bench::kRepetitions);

// A number in both forms: 0.<digits> x 10^exponent as the converter takes it, and
// "0.<digits>e<exponent>" as the reader handed it to strtold_l before.
struct Number {
  std::string digits;
  long exponent;
  std::string text;
};

Number MakeNumber(std::string digits, long exponent) {
  std::string text = "0." + digits + "e" + std::to_string(exponent);
  return Number{std::move(digits), exponent, std::move(text)};
}

// The significant digits and scale the reader finds in a typed text: digits are
// kept, the first non-digit ends the integer part and later ones are skipped;
// zeros in front and at the end are dropped. Zero has no digits (not used).
Number CanonicalNumber(const std::string& typed) {
  std::string integer, fraction;
  std::size_t i = typed[0] == '-' ? 1 : 0;
  for (; i < typed.size() && typed[i] >= '0' && typed[i] <= '9'; ++i) integer += typed[i];
  for (++i; i < typed.size(); ++i) {
    if (typed[i] >= '0' && typed[i] <= '9') fraction += typed[i];
  }
  const std::size_t first = integer.find_first_not_of('0');
  integer = first == std::string::npos ? "" : integer.substr(first);
  long exponent = static_cast<long>(integer.size());
  std::string digits = integer + fraction;
  if (integer.empty()) {
    const std::size_t lead = digits.find_first_not_of('0');
    exponent = -static_cast<long>(lead);
    digits = digits.substr(lead);
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  return MakeNumber(std::move(digits), exponent);
}

// Numbers as they are typed into the windows and as CSV lists hold them: powers
// and drops with two decimals (as coolcalc's benchmark list), whole numbers, one
// decimal with either mark, digit groups, and results pasted back in full.
const std::vector<Number>& TypicalNumbers() {
  static const std::vector<Number> numbers = [] {
    std::mt19937_64 random(1812);
    std::vector<Number> v;
    char text[64];
    for (std::size_t i = 0; v.size() < 4096; ++i) {
      const double unit = static_cast<double>(random() >> 11) * 0x1p-53;
      switch (i % 8) {
        case 0: std::snprintf(text, sizeof text, "%.2f", 0.01 + unit * 10000); break;
        case 1: std::snprintf(text, sizeof text, "%.2f", 1 + unit * 49); break;
        case 2: std::snprintf(text, sizeof text, "%llu", 1 + static_cast<unsigned long long>(random() % 100000)); break;
        case 3: std::snprintf(text, sizeof text, "%llu,%llu", static_cast<unsigned long long>(random() % 1000), 1 + static_cast<unsigned long long>(random() % 9)); break;
        case 4: std::snprintf(text, sizeof text, "%llu.%llu", static_cast<unsigned long long>(random() % 100), 1 + static_cast<unsigned long long>(random() % 9)); break;
        case 5: std::snprintf(text, sizeof text, "%llu %03llu", 1 + static_cast<unsigned long long>(random() % 999), static_cast<unsigned long long>(random() % 1000)); break;
        case 6: std::snprintf(text, sizeof text, "%.15g", unit * 1000); break;
        default: std::snprintf(text, sizeof text, "%.15g", (1 + unit * 999) / 343); break;
      }
      if (std::string(text).find_first_of("123456789") == std::string::npos) continue;
      v.push_back(CanonicalNumber(text));
    }
    return v;
  }();
  return numbers;
}

// The exact decimal digits of (2m + 1) x 2^(e - 1), the point halfway between
// m x 2^e and the next extended value after it.
Number Halfway(std::uint64_t m, int e) {
  // Decimal digits, least significant first, of the odd 65-bit integer 2m + 1.
  std::vector<int> digits;
  numeric::detail::UInt128 odd = (static_cast<numeric::detail::UInt128>(m) << 1) | 1;
  for (; odd != 0; odd /= 10) digits.push_back(static_cast<int>(odd % 10));
  auto multiply = [&](int factor) {
    int carry = 0;
    for (int& digit : digits) {
      const int product = digit * factor + carry;
      digit = product % 10;
      carry = product / 10;
    }
    for (; carry != 0; carry /= 10) digits.push_back(carry % 10);
  };
  long exponent = 0;  // of 10, applied to the integer the digits make
  if (e - 1 >= 0) {
    for (int k = 0; k < e - 1; ++k) multiply(2);
  } else {
    // x 2^-n = x 5^n x 10^-n
    for (int k = 0; k < 1 - e; ++k) multiply(5);
    exponent = e - 1;
  }
  std::string text;
  for (auto it = digits.rbegin(); it != digits.rend(); ++it) text += static_cast<char>('0' + *it);
  const long scale = static_cast<long>(text.size()) + exponent;
  text.erase(text.find_last_not_of('0') + 1);
  return MakeNumber(std::move(text), scale);
}

// Long digit strings: 40, 100 and 400 random digits, scales within 10^+-20.
const std::vector<Number>& LongNumbers() {
  static const std::vector<Number> numbers = [] {
    std::mt19937_64 random(1813);
    std::vector<Number> v;
    for (std::size_t i = 0; v.size() < 512; ++i) {
      const std::size_t length = i % 3 == 0 ? 40 : i % 3 == 1 ? 100 : 400;
      std::string digits(length, '0');
      digits[0] = static_cast<char>('1' + random() % 9);
      for (std::size_t k = 1; k < length; ++k) digits[k] = static_cast<char>('0' + random() % 10);
      digits.erase(digits.find_last_not_of('0') + 1);
      v.push_back(MakeNumber(std::move(digits), static_cast<long>(random() % 41) - 20));
    }
    return v;
  }();
  return numbers;
}

// Exact halfway points between neighbouring extended values of 2^-80..2^80 (up to
// about 110 digits): the ties the conversion must break to even.
const std::vector<Number>& HalfwayNumbers() {
  static const std::vector<Number> numbers = [] {
    std::mt19937_64 random(1814);
    std::vector<Number> v;
    while (v.size() < 512) {
      const std::uint64_t m = random() | std::uint64_t{1} << 63;
      v.push_back(Halfway(m, static_cast<int>(random() % 161) - 80 - 63));
    }
    return v;
  }();
  return numbers;
}

void ConvertAll(benchmark::State& state, const std::vector<Number>& numbers) {
  for (auto _ : state) {
    for (const Number& n : numbers) benchmark::DoNotOptimize(DecimalToExtended(n.digits, n.exponent));
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}

void StrtoldAll(benchmark::State& state, const std::vector<Number>& numbers) {
  const locale_t c_locale = numeric::detail::CLocale();
  for (auto _ : state) {
    for (const Number& n : numbers) {
      benchmark::DoNotOptimize(strtold_l(n.text.c_str(), nullptr, c_locale));
    }
  }
  state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations() * numbers.size()));
}

void BM_DecimalToExtended_Typical(benchmark::State& s) { ConvertAll(s, TypicalNumbers()); }
void BM_Strtold_Typical(benchmark::State& s) { StrtoldAll(s, TypicalNumbers()); }
void BM_DecimalToExtended_Long(benchmark::State& s) { ConvertAll(s, LongNumbers()); }
void BM_Strtold_Long(benchmark::State& s) { StrtoldAll(s, LongNumbers()); }
void BM_DecimalToExtended_Halfway(benchmark::State& s) { ConvertAll(s, HalfwayNumbers()); }
void BM_Strtold_Halfway(benchmark::State& s) { StrtoldAll(s, HalfwayNumbers()); }
BENCHMARK(BM_DecimalToExtended_Typical)->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Strtold_Typical)->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_DecimalToExtended_Long)->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Strtold_Long)->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_DecimalToExtended_Halfway)->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions);
BENCHMARK(BM_Strtold_Halfway)->Unit(benchmark::kMicrosecond)->Repetitions(bench::kRepetitions);

// The two conversions must agree bit for bit, or the comparison means nothing.
int Disagreements(const std::vector<Number>& numbers) {
  int count = 0;
  for (const Number& n : numbers) {
    const Extended ours = DecimalToExtended(n.digits, n.exponent);
    const long double theirs = strtold_l(n.text.c_str(), nullptr, numeric::detail::CLocale());
    if (!ours.SameBits(numeric::x87::FromLongDouble(theirs))) {
      if (++count <= 3) std::fprintf(stderr, "bench_extended: %s converts differently\n", n.text.c_str());
    }
  }
  return count;
}

}  // namespace

int main(int argc, char** argv) {
  const int typical_off = Disagreements(TypicalNumbers());
  const int long_off = Disagreements(LongNumbers());
  const int halfway_off = Disagreements(HalfwayNumbers());
  bench::MedianReporter reporter;
  if (!bench::RunAll(argc, argv, reporter)) return 1;
  if (typical_off + long_off + halfway_off != 0) {
    std::printf("DecimalToExtended and strtold_l disagree on %d typical, %d long and %d halfway "
                "numbers\n", typical_off, long_off, halfway_off);
  }
  auto per_item = [&](const std::string& name, double items) {
    return reporter.Seconds(name) / items;
  };
  std::printf("\nRatios of the medians of CPU time (software / x87, ours / strtold_l)\n");
  const struct {
    const char* what;
    const char* subject;
    const char* peer;
    const char* peer_label;
  } operations[] = {
      {"Extended multiply", "BM_Extended_Multiply", "BM_X87_Multiply", "x87 fmul"},
      {"Extended divide", "BM_Extended_Divide", "BM_X87_Divide", "x87 fdiv"},
      {"Extended rounding to double", "BM_Extended_ToDouble", "BM_X87_ToDouble", "x87 fstp"},
  };
  for (const auto& op : operations) {
    if (!reporter.Has(op.subject) || !reporter.Has(op.peer)) continue;
    const double subject = per_item(op.subject, kPairs), peer = per_item(op.peer, kPairs);
    std::printf("%-58s %8.2f\n", op.what, subject / peer);
    bench::SummaryRow(bench::Format("%s, %zu operand pairs", op.what, kPairs),
                      bench::Duration(subject) + "/op",
                      bench::Duration(peer) + "/op (" + op.peer_label + ")",
                      bench::Format("%.2fx", subject / peer), "-", "for information");
  }
  const struct {
    const char* what;
    const char* kind;
    const std::vector<Number>& numbers;
    int disagreements;
  } sets[] = {
      {"text to extended: typed numbers and CSV fields", "Typical", TypicalNumbers(), typical_off},
      {"text to extended, hard: 40-400 digits", "Long", LongNumbers(), long_off},
      {"text to extended, hard: exact halfway points", "Halfway", HalfwayNumbers(), halfway_off},
  };
  for (const auto& set : sets) {
    const std::string subject = std::string("BM_DecimalToExtended_") + set.kind;
    const std::string peer = std::string("BM_Strtold_") + set.kind;
    if (!reporter.Has(subject) || !reporter.Has(peer)) continue;
    const double n = static_cast<double>(set.numbers.size());
    const double ratio = reporter.Seconds(subject) / reporter.Seconds(peer);
    std::printf("%-58s %8.2f\n", set.what, ratio);
    const bool met = ratio <= 1 && set.disagreements == 0;
    bench::SummaryRow(
        bench::Format("%s (%zu numbers)", set.what, set.numbers.size()),
        bench::Duration(reporter.Seconds(subject) / n) + "/number",
        bench::Duration(reporter.Seconds(peer) / n) + "/number (strtold_l)",
        bench::Format("%.2fx", ratio), "<= 1x (not slower)",
        bench::Verdict(met, set.disagreements != 0 ? "the two conversions disagree"
                                                   : "slower than strtold_l"));
  }
  benchmark::Shutdown();
  return 0;
}

#else

int main() {
  std::printf("bench_extended: long double is not the x87 format here, or the C library is not "
              "glibc; nothing to compare with\n");
  return 0;
}

#endif
