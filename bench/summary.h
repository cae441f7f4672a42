// The rows of the table ./bench.sh prints at the end. Every benchmark program adds
// its rows here; they go to the file named by $BENCH_SUMMARY (appended, one row a
// line, fields separated by tabs) or, without it, to stdout after the program's
// own output.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace bench {

// what | subject | peer | ratio | goal | verdict ("met", "NOT met: why").
inline void SummaryRow(const std::string& what, const std::string& subject,
                       const std::string& peer, const std::string& ratio,
                       const std::string& goal, const std::string& verdict) {
  const char* path = std::getenv("BENCH_SUMMARY");
  std::FILE* out = path && *path ? std::fopen(path, "a") : nullptr;
  std::fprintf(out ? out : stdout, "%s\t%s\t%s\t%s\t%s\t%s\n", what.c_str(), subject.c_str(),
               peer.c_str(), ratio.c_str(), goal.c_str(), verdict.c_str());
  if (out) std::fclose(out);
}

// printf into a std::string.
template <typename... Args>
std::string Format(const char* format, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

// Human units for a time in seconds.
inline std::string Duration(double seconds) {
  if (seconds < 1e-6) return Format("%.1f ns", seconds * 1e9);
  if (seconds < 1e-4) return Format("%.2f us", seconds * 1e6);
  if (seconds < 1e-3) return Format("%.0f us", seconds * 1e6);
  if (seconds < 1) return Format("%.2f ms", seconds * 1e3);
  return Format("%.2f s", seconds);
}

// The q-quantile (0 <= q <= 1) of the values, interpolated between the two
// nearest ranks, so q = 0.5 is the median (the mean of the middle two of an
// even count), 0 the least and 1 the greatest. 0 for no values.
inline double Quantile(std::vector<double> values, double q) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const double position = std::clamp(q, 0.0, 1.0) * static_cast<double>(values.size() - 1);
  const std::size_t below = static_cast<std::size_t>(position);
  if (below + 1 >= values.size()) return values.back();
  const double fraction = position - static_cast<double>(below);
  return values[below] + fraction * (values[below + 1] - values[below]);
}

inline double Median(std::vector<double> values) { return Quantile(std::move(values), 0.5); }

inline std::string Verdict(bool met, const std::string& why_not) {
  return met ? "met" : "NOT met: " + why_not;
}

}  // namespace bench
