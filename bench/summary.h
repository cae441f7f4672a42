// The rows of the table ./bench prints at the end. Every benchmark program adds
// its rows here; they go to the file named by $BENCH_SUMMARY (appended, one row a
// line, fields separated by tabs) or, without it, to stdout after the program's
// own output.
#pragma once

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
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

inline double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline std::string Verdict(bool met, const std::string& why_not) {
  return met ? "met" : "NOT met: " + why_not;
}

}  // namespace bench
