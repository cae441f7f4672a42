// Start of brinapp's window to its first paint with results, beside a bare QWidget
// window with the same kinds and number of stock Qt widgets, its table showing Qt's
// header sections where brinapp's grid paints its fixed cells as header sections;
// and the peak resident memory of each start. The earlier peer, the same bare
// window with a table that shows no header sections, runs as a third series for
// information. A process creates its QApplication once, so every start is a child
// process of its own: bench_startup_probe is executed N times in each mode,
// alternating, and the medians are compared.
//
//   bench_startup [--runs N] [--probe PATH] [--also PATH]
//
// --also runs a second build's probe (a copy of the tree with a change tried out)
// as a third series in the same alternation, and prints its phases beside this
// build's, so the effect of the change is measured under the same load.
// The children run on the offscreen platform with LC_ALL=C.UTF-8.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "bench/summary.h"

// Each probe start becomes one Start record, and the report is computed from those records.
// RunOnce spawns the probe with its output in a pipe, reads to end of file, reaps the child for
// its resource usage and parses the timing line. main does this for every mode in rotation,
// appending to one Series per mode, so equal indexes in the series come from the same round. The
// kPhases table then turns records into durations, and Series::MedianOf reduces each to a median.
// A start that fails ends the program before any table is printed.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

// What one child yields from two sources: its own marks, parsed from its output, and the parent's
// view from the clock and wait4. RunOnce fills the parent's figures before it checks the exit
// status, so a record is complete only when RunOnce returned true.
struct Start {
  std::map<std::string, double> fields;  // as printed by the probe
  double wall_us = 0;                    // spawn to exit, seen from here
  double maxrss_kib = 0;                 // ru_maxrss of the child
  double cpu_us = 0;                     // user + system time of the whole child
};

// Copies the parent's environment except for the variables the benchmark fixes itself, so that
// each of those occurs once in the child's list. The BENCH_PROBE_ settings are dropped because
// tracing adds work to the timed events, and saving a picture happens before the probe reads its
// memory figures.
std::vector<std::string> ChildEnvironment() {
  std::vector<std::string> environment;
  for (char** entry = environ; *entry; ++entry) {
    const std::string text = *entry;
    // rfind with position 0 can match only at the start of the text, so this tests for a prefix.
    if (text.rfind("QT_QPA_PLATFORM=", 0) == 0 || text.rfind("LC_ALL=", 0) == 0 ||
        text.rfind("BENCH_PROBE_", 0) == 0) {
      continue;
    }
    environment.push_back(text);
  }
  environment.push_back("QT_QPA_PLATFORM=offscreen");
  environment.push_back("LC_ALL=C.UTF-8");
  if (!std::getenv("XDG_RUNTIME_DIR")) {
    // Qt asks for one and warns without it; a private directory of our own.
    static std::string runtime = [] {
      // mkdtemp replaces the X's in place, so the pattern has to be a writable array. The static
      // keeps one directory for the whole process; if it cannot be created, /tmp itself is used.
      char pattern[] = "/tmp/bench-runtime-XXXXXX";
      const char* dir = mkdtemp(pattern);
      return std::string(dir ? dir : "/tmp");
    }();
    environment.push_back("XDG_RUNTIME_DIR=" + runtime);
  }
  return environment;
}

// Runs the probe once in the given mode and waits for its end. Returns false with a message in
// error when the pipe, the spawn, the exit status or the output is not as expected; start may then
// be partly filled and is not to be used.
bool RunOnce(const std::string& probe, const char* mode, Start& start, std::string& error) {
  int pipe_fds[2];
  if (pipe(pipe_fds) != 0) {
    error = "pipe failed";
    return false;
  }
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the child in the order they are added: the write end is first copied to
  // stdout and stderr, then both original descriptors are closed. With stderr in the same pipe,
  // whatever the child complains about ends up in the error message.
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, pipe_fds[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[0]);
  posix_spawn_file_actions_addclose(&actions, pipe_fds[1]);
  // Built on the first call and kept, since the pointer array below points into these strings and
  // they must outlive the spawn. Later changes to the parent's environment do not reach the
  // children.
  static const std::vector<std::string> environment_texts = ChildEnvironment();
  std::vector<char*> environment;
  for (const std::string& text : environment_texts) environment.push_back(const_cast<char*>(text.c_str()));
  environment.push_back(nullptr);
  char* arguments[] = {const_cast<char*>(probe.c_str()), const_cast<char*>(mode), nullptr};

  // The clock starts after the pipe, the environment and the arguments are ready, so wall_us
  // leaves out that preparation.
  const auto began = Clock::now();
  pid_t pid = 0;
  const int spawned =
      posix_spawn(&pid, probe.c_str(), &actions, nullptr, arguments, environment.data());
  posix_spawn_file_actions_destroy(&actions);
  // The parent must give up its write end before reading: while it holds one, read never reports
  // end of file and the loop below would not finish.
  close(pipe_fds[1]);
  if (spawned != 0) {
    close(pipe_fds[0]);
    // posix_spawn returns the error number instead of setting errno, hence strerror of the result.
    error = "cannot start " + probe + ": " + std::strerror(spawned);
    return false;
  }
  // The output is drained before the child is waited for. Waiting first could hang, with the child
  // blocked on a full pipe and the parent blocked on the child.
  std::string output;
  char buffer[4096];
  for (ssize_t got; (got = read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
    if (got < 0) {
      if (errno == EINTR) continue;
      break;
    }
    output.append(buffer, static_cast<std::size_t>(got));
  }
  close(pipe_fds[0]);
  int status = 0;
  rusage usage{};
  // wait4 gives the usage of this one child, where getrusage with RUSAGE_CHILDREN would mix all
  // children reaped so far. The empty body repeats the call when a signal interrupts it.
  while (wait4(pid, &status, 0, &usage) < 0 && errno == EINTR) {
  }
  start.wall_us =
      std::chrono::duration<double, std::micro>(Clock::now() - began).count();
  start.maxrss_kib = static_cast<double>(usage.ru_maxrss);
  start.cpu_us = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e6 +
                 static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    // The number shown is the raw wait status, not the exit code: the probe's exit code 3 appears
    // as 768.
    error = std::string(mode) + " run failed (status " + std::to_string(status) + "): " + output;
    return false;
  }
  // Qt's warnings may precede the timing line in the shared pipe, so parsing begins at its first
  // key.
  const std::size_t line = output.find("app=");
  if (line == std::string::npos) {
    error = std::string(mode) + " run printed no timings: " + output;
    return false;
  }
  // Each turn takes the text up to '=' as key and lets strtod find the end of the number:
  // "app=5200 prepared=5300" gives app 5200, then prepared 5300. The line end stops the loop.
  const char* p = output.c_str() + line;
  while (*p && *p != '\n') {
    const char* equals = std::strchr(p, '=');
    if (!equals) break;
    const std::string key(p, equals);
    char* after = nullptr;
    start.fields[key] = std::strtod(equals + 1, &after);
    p = after;
    while (*p == ' ') ++p;
  }
  return true;
}

// The starts of one mode in the order of the rounds. MedianOf applies pick to each start before
// taking the median, so a phase's median is that of per-start differences, not a difference of two
// medians.
struct Series {
  std::vector<Start> starts;

  double MedianOf(double (*pick)(const Start&)) const {
    std::vector<double> values;
    for (const Start& start : starts) values.push_back(pick(start));
    return bench::Median(values);
  }
};

// A key the probe did not print reads as 0, so a key renamed in the probe's printf must be renamed
// here too, or its phase goes wrong without an error.
double Field(const Start& s, const char* key) {
  const auto it = s.fields.find(key);
  return it == s.fields.end() ? 0 : it->second;
}

struct Phase {
  const char* name;
  double (*pick)(const Start&);
};

// Indexes into kPhases, whose first seven entries must stay in this order. The two rows measured
// by the parent come after them and have no index.
enum PhaseIndex { kApplication, kListener, kWindow, kActivation, kPaint, kTotal, kTotalCpu };

// The probe's marks all count from main(), so a phase is the difference of neighbouring marks.
// With app=5000, prepared=5200, window=9000, activated=12000 and painted=20000 the first five rows
// give 5000, 200, 3800, 3000 and 8000, which add up to the total of 20000. Medians over many
// starts need not add up this way.
const Phase kPhases[] = {
    {"application object", [](const Start& s) { return Field(s, "app"); }},
    {"separator listener", [](const Start& s) { return Field(s, "prepared") - Field(s, "app"); }},
    {"window construction",
     [](const Start& s) { return Field(s, "window") - Field(s, "prepared"); }},
    {"show + activation (FormActivate)",
     [](const Start& s) { return Field(s, "activated") - Field(s, "window"); }},
    {"first paint pass", [](const Start& s) { return Field(s, "painted") - Field(s, "activated"); }},
    {"main() to first paint with results", [](const Start& s) { return Field(s, "painted"); }},
    {"  the same in CPU time (all threads)",
     [](const Start& s) { return Field(s, "cpu_painted") - Field(s, "cpu_main"); }},
    {"process spawn to exit (seen by parent)", [](const Start& s) { return s.wall_us; }},
    {"  CPU time of the whole child (rusage)", [](const Start& s) { return s.cpu_us; }},
};

// The probe is expected beside this program: "out/bench_startup" gives "out/bench_startup_probe".
// Without a slash the path gets "./", because posix_spawn does not search PATH.
std::string DefaultProbe(const char* argv0) {
  std::string self = argv0;
  const std::size_t slash = self.rfind('/');
  return (slash == std::string::npos ? std::string(".") : self.substr(0, slash)) +
         "/bench_startup_probe";
}

}  // namespace

int main(int argc, char** argv) {
  int runs = 25;
  std::string probe = DefaultProbe(argv[0]);
  std::string other_probe;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc) {
      // Text that is not a number becomes 0 in atoi and is raised to 1, so the medians and the
      // per-round ratios have at least one start.
      runs = std::max(1, std::atoi(argv[++i]));
    } else if (std::strcmp(argv[i], "--probe") == 0 && i + 1 < argc) {
      probe = argv[++i];
    } else if (std::strcmp(argv[i], "--also") == 0 && i + 1 < argc) {
      other_probe = argv[++i];
    } else {
      std::fprintf(stderr, "usage: bench_startup [--runs N] [--probe PATH] [--also PATH]\n");
      return 2;
    }
  }

  Series subject, peer, plain, other;
  // One entry of the rotation. The pointers refer to locals of main, which are not moved or
  // replaced while turns is in use.
  struct Turn {
    const std::string* probe;
    const char* mode;
    Series* series;
  };
  std::vector<Turn> turns = {{&probe, "subject", &subject},
                             {&probe, "peer", &peer},
                             {&probe, "peer-plain", &plain}};
  if (!other_probe.empty()) turns.push_back({&other_probe, "subject", &other});
  std::string error;
  // Two unmeasured starts of each warm the page cache and the font cache.
  for (int i = 0; i < 2; ++i) {
    for (const Turn& turn : turns) {
      Start ignored;
      if (!RunOnce(*turn.probe, turn.mode, ignored, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
      }
    }
  }
  for (int i = 0; i < runs; ++i) {
    // Rotate which goes first, so a drift of the machine falls on all alike.
    for (std::size_t k = 0; k < turns.size(); ++k) {
      // With three turns, round 0 runs them as 0, 1, 2, round 1 as 1, 2, 0 and round 2 as 2, 0, 1.
      const Turn& turn = turns[(static_cast<std::size_t>(i) + k) % turns.size()];
      Start start;
      if (!RunOnce(*turn.probe, turn.mode, start, error)) {
        std::fprintf(stderr, "bench_startup: %s\n", error.c_str());
        return 1;
      }
      turn.series->starts.push_back(start);
    }
  }

  std::printf("Start-up, %d starts of each, medians (offscreen platform)\n", runs);
  std::printf("bare: the bare QWidget window, its table with header sections;\n"
              "plain: the same without header sections (the earlier peer)\n");
  std::printf("%-40s %12s %12s %8s %12s %8s\n", "phase", "brinapp", "bare", "ratio", "plain",
              "ratio");
  // The peers install no listener and report prepared equal to app, so that phase is 0 for them
  // and the guards print a ratio of 0.00 instead of dividing by zero.
  for (const Phase& phase : kPhases) {
    const double a = subject.MedianOf(phase.pick), b = peer.MedianOf(phase.pick);
    const double c = plain.MedianOf(phase.pick);
    std::printf("%-40s %9.0f us %9.0f us %8.2f %9.0f us %8.2f\n", phase.name, a, b,
                b > 0 ? a / b : 0.0, c, c > 0 ? a / c : 0.0);
  }
  std::vector<double> totals_subject, totals_peer, totals_plain, paired, paired_plain;
  for (int i = 0; i < runs; ++i) {
    const double a = kPhases[kTotal].pick(subject.starts[i]);
    const double b = kPhases[kTotal].pick(peer.starts[i]);
    const double c = kPhases[kTotal].pick(plain.starts[i]);
    totals_subject.push_back(a);
    totals_peer.push_back(b);
    totals_plain.push_back(c);
    // Dividing within a round cancels load that slowed both starts: rounds of 30/30 ms and 60/60
    // ms both give 1.00.
    paired.push_back(a / b);
    paired_plain.push_back(a / c);
  }
  std::printf("%-40s %5.0f-%-5.0f us %5.0f-%-5.0f us %9s %5.0f-%-5.0f us\n",
              "  quartiles of main() to first paint", bench::Quantile(totals_subject, 0.25),
              bench::Quantile(totals_subject, 0.75), bench::Quantile(totals_peer, 0.25),
              bench::Quantile(totals_peer, 0.75), "", bench::Quantile(totals_plain, 0.25),
              bench::Quantile(totals_plain, 0.75));
  std::printf("%-40s%35.2f %21.2f\n", "  median of the paired ratios", bench::Median(paired),
              bench::Median(paired_plain));
  // VmHWM is read by the probe itself at its first paint, while ru_maxrss covers the child until
  // its exit.
  const auto hwm = [](const Start& s) { return Field(s, "hwm_kib"); };
  const auto maxrss = [](const Start& s) { return s.maxrss_kib; };
  const double hwm_subject = subject.MedianOf(hwm), hwm_peer = peer.MedianOf(hwm);
  const double rss_subject = subject.MedianOf(maxrss), rss_peer = peer.MedianOf(maxrss);
  const double hwm_plain = plain.MedianOf(hwm), rss_plain = plain.MedianOf(maxrss);
  std::printf("%-40s %8.0f KiB %8.0f KiB %+8.0f KiB %8.0f KiB %+8.0f KiB\n",
              "VmHWM at first paint", hwm_subject, hwm_peer, hwm_subject - hwm_peer, hwm_plain,
              hwm_subject - hwm_plain);
  std::printf("%-40s %8.0f KiB %8.0f KiB %+8.0f KiB %8.0f KiB %+8.0f KiB\n",
              "ru_maxrss of the child", rss_subject, rss_peer, rss_subject - rss_peer, rss_plain,
              rss_subject - rss_plain);

  if (!other_probe.empty()) {
    std::printf("\nThis build beside %s, medians\n", other_probe.c_str());
    std::printf("%-40s %12s %12s %8s %12s\n", "phase", "this build", "other build", "ratio",
                "other - this");
    for (const Phase& phase : kPhases) {
      // The ratio here is the other build over this one, so above 1 means the other build is
      // slower; in the first table brinapp is the numerator.
      const double a = subject.MedianOf(phase.pick), b = other.MedianOf(phase.pick);
      std::printf("%-40s %9.0f us %9.0f us %8.2f %+9.0f us\n", phase.name, a, b,
                  a > 0 ? b / a : 0.0, b - a);
    }
    std::printf("%-40s %9.0f KiB %8.0f KiB %8s %+8.0f KiB\n", "VmHWM at first paint",
                hwm_subject, other.MedianOf(hwm), "", other.MedianOf(hwm) - hwm_subject);
    std::printf("%-40s %38.2f\n", "  other build / peer, main() to paint",
                other.MedianOf(kPhases[kTotal].pick) / peer.MedianOf(kPhases[kTotal].pick));
  }

  const double total_subject = subject.MedianOf(kPhases[kTotal].pick);
  const double total_peer = peer.MedianOf(kPhases[kTotal].pick);
  // The verdict rests on the ratio of the two medians, not on the median of the paired ratios
  // printed above. 41 ms against 40 ms is 1.025 and within the limit.
  const double ratio = total_subject / total_peer;
  // Where the difference lies: the phase that costs the subject the most over the peer.
  const Phase* worst = nullptr;
  double worst_extra = 0;
  // Just the five phases that do not overlap are compared; a total contains them and would hide
  // which one is responsible.
  for (int index : {kApplication, kListener, kWindow, kActivation, kPaint}) {
    const double extra =
        subject.MedianOf(kPhases[index].pick) - peer.MedianOf(kPhases[index].pick);
    // The first phase is taken whatever its sign, so worst is set even when the subject is faster
    // everywhere. That matters because the text below reads worst->name whether or not the limit
    // is met.
    if (!worst || extra > worst_extra) worst = &kPhases[index], worst_extra = extra;
  }
  bench::SummaryRow(bench::Format("brinapp start to first paint with results (%d runs)", runs),
                    bench::Duration(total_subject * 1e-6),
                    bench::Duration(total_peer * 1e-6) + " (table with header sections)",
                    bench::Format("%.2fx", ratio), "<= 1.05x",
                    bench::Verdict(ratio <= 1.05,
                                   bench::Format("%s +%.1f ms (docs/startup.md)",
                                                 worst->name, worst_extra / 1000)));
  const double cpu_subject = subject.MedianOf(kPhases[kTotalCpu].pick);
  const double cpu_peer = peer.MedianOf(kPhases[kTotalCpu].pick);
  bench::SummaryRow("  the same in CPU time", bench::Duration(cpu_subject * 1e-6),
                    bench::Duration(cpu_peer * 1e-6),
                    bench::Format("%.2fx", cpu_subject / cpu_peer), "-", "-");
  const double total_plain = plain.MedianOf(kPhases[kTotal].pick);
  bench::SummaryRow("  beside the earlier peer (no header sections)",
                    bench::Duration(total_subject * 1e-6),
                    bench::Duration(total_plain * 1e-6) + " (plain table)",
                    bench::Format("%.2fx", total_subject / total_plain), "-",
                    "for information: that window starts no painting threads");
  const double app_subject = subject.MedianOf(kPhases[kApplication].pick);
  const double app_peer = peer.MedianOf(kPhases[kApplication].pick);
  bench::SummaryRow("  of which: application construction", bench::Duration(app_subject * 1e-6),
                    bench::Duration(app_peer * 1e-6),
                    bench::Format("%.2fx", app_subject / app_peer), "-", "-");
  // The probe reports KiB, so 2048 KiB more than the peer is exactly 2 MiB and still within the
  // limit.
  const double extra_mib = (hwm_subject - hwm_peer) / 1024;
  bench::SummaryRow("peak resident memory of the start (VmHWM)",
                    bench::Format("%.1f MiB", hwm_subject / 1024),
                    bench::Format("%.1f MiB", hwm_peer / 1024),
                    bench::Format("%+.2f MiB", extra_mib), "<= bare + 2 MiB",
                    bench::Verdict(extra_mib <= 2, "the window needs more than the bare one"));
  // The exit status tells whether the starts could be run, not whether the limits were met.
  return 0;
}
