/*
 * Runs the command line as a session that can be advanced step by step. The first Step parses the
 * arguments and then either finishes at once, with help, version, a usage error or one object's
 * table, or creates a ListSession that reads and writes the CSV rows. Later Steps only advance
 * that list. The state shared between calls lives in Session::State, and its status is final once
 * Step has returned false. Main is the same session driven to its end, so both ways write the same
 * output.
 */
#include "apps/coolcalc/coolcalc.h"

#include <memory>
#include <optional>

#include "apps/coolcalc/options.h"
#include "batch/row_calculation.h"
#include "cooling/group_table.h"
#include "numeric/format_number.h"

#ifndef COOLCALC_VERSION
#error "COOLCALC_VERSION is set by the build"
#endif

namespace coolcalc {
namespace {

// Printed after a usage error and also used as the opening of the help text, so an option added to
// the parser belongs here as well.
constexpr std::string_view kUsage =
    "Usage: coolcalc --circuit water|second --power P --drop D [--group N|all]"
    " [--decimal-comma]\n"
    "       coolcalc --circuit water|second [--decimal-comma] < objects.csv > results.csv\n";

void Print(Output& out, std::string_view text) { out.Write(text.data(), text.size()); }

// One object: a line per group, fields separated by tabs. A faulted row has all
// eight fields, the ones never published empty.
void WriteTable(const Options& options, OutputBuffer& out) {
  // The inputs are the same for each group, so they are read once, before the loop.
  const ObjectInputs inputs = ReadInputs(options.power, options.drop);
  GroupRow row;
  for (int group = FirstGroup(options.group); group <= LastGroup(options.group); ++group) {
    CalculateGroup(options.circuit, inputs, group, row);
    // Without a fault only the published texts are written. With one, the row is padded to kTexts
    // so that the fault stays in the eighth field: for a drop of 0 two texts are published, the
    // caption and 500, then come five empty fields and the fault.
    const int fields = row.fault.empty() ? row.published : GroupRow::kTexts;
    for (int i = 0; i < fields; ++i) {
      if (i > 0) out.Append('\t');
      if (i < row.published) out.Append(row.texts[static_cast<std::size_t>(i)]);
    }
    if (!row.fault.empty()) {
      out.Append('\t');
      out.Append(row.fault);
    }
    out.Append('\n');
  }
}

}  // namespace

// The option and column descriptions are plain text that must be kept in step with ParseOptions
// and the list's columns by hand; only the group captions are generated.
std::string HelpText() {
  std::string text(kUsage);
  text +=
      "\n"
      "Sizes the cooling circuit of a diesel engine, exactly as the calculator windows\n"
      "do: from the object's nominal power (kW), the temperature drop across the diesel\n"
      "(degrees C) and a load group, the actual power and five results.\n"
      "\n"
      "Options:\n"
      "  --circuit water|second  water: the water circuit (a quarter of the power, as\n"
      "                          brinapp); second: the second circuit (as tarlapp)\n"
      "  --power P               nominal power of one object, kW\n"
      "  --drop D                temperature drop across the diesel, degrees C\n"
      "  --group N|all           load group 1 to 6, or all six (the default)\n"
      "  --decimal-comma         write numbers with \",\" and separate the CSV written\n"
      "                          with \";\" (the input's separator is found by itself)\n"
      "  -h, --help              show this help and exit\n"
      "  --version               show the version and exit\n"
      "\n"
      "Numbers are read as the windows read them: the digits are kept, the first other\n"
      "character is the decimal mark and later ones are skipped (\"12,5\" and \"12.5\" are\n"
      "12.5, \"1 000\" is 1, \"1e3\" is 1.3). Results have 15 significant digits.\n"
      "\n"
      "Load groups, with the caption as it is written:\n";
  // Captions come from the cooling table, so they follow it. The "1 to 6" and "all six" in the
  // surrounding text are literal and would need changing along with GroupCount.
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    text += "  " + std::to_string(group) + "  " + cooling::GroupCaption(group) + "\n";
  }
  // The example's numbers fit together: 50 % of 1000 is 500, a quarter of that is 125, and 125
  // over a drop of 10 is the flow of 12.5.
  text +=
      "\n"
      "One object (--power and --drop): a line per group, fields separated by tabs:\n"
      "the caption, the actual power, then the results as the window's rows name them:\n"
      "  \"Поток воды через двигатель\" (flow through the engine)\n"
      "  \"Время двигателя\"            (engine time, x1000)\n"
      "  \"Коэффициент kl=\", \"Коэффициент kn=\" (x1000), \"Коэффициент kx=\"\n"
      "A calculation fault ends the line with an eighth field, the fault's text; the\n"
      "results it left uncalculated are empty. Example:\n"
      "  $ coolcalc --circuit water --power 1000 --drop 10 --group 1\n"
      "  50 % Группа № 1\t500\t12.5\t335.2\t0.00583090379008746\t9.77259475218659\t"
      "1.7667638483965\n"
      "  $ coolcalc --circuit water --power 1000 --drop 0 --group 1\n"
      "  50 % Группа № 1\t500\t\t\t\t\t\tFloating point division by zero.\n"
      "\n"
      "A CSV list (no --power or --drop): read from standard input, a header row naming\n"
      "the columns power, drop and group (1 to 6, or all for six rows) in any order;\n"
      "other columns are copied through. Written to standard output as it is read:\n"
      "the input's columns, then caption, actual_power, engine_flow, engine_time, kl,\n"
      "kn, kx and fault. A faulted row keeps what was calculated before the fault and\n"
      "has the fault's text (or the reader's, for a number it cannot convert) in fault.\n"
      "The input's fields may be separated by \",\", \";\" or a tab: the header tells\n"
      "which (the one under which it names the columns). The output's are \",\", or\n"
      "\";\" with --decimal-comma, whatever the input's; numbers are read in either\n"
      "convention. Fields are quoted as in RFC 4180 where needed; CRLF line ends are\n"
      "kept.\n"
      "\n"
      "Exit status: 0 done, faults in a calculation included; 1 the input could not be\n"
      "read or the output written; 2 a usage error or bad CSV (a missing column, a bad\n"
      "group, a malformed line), reported with its line and column after the rows\n"
      "before it have been written.\n";
  return text;
}

// What a session keeps between Steps. The streams are held by reference and the arguments as a
// span, so the caller owns them and must keep them valid.
struct Session::State {
  State(std::span<const char* const> given, Input& input, Output& output, Output& errors,
        std::optional<ListPart> list_part)
      : args(given), in(input), out(output), err(errors), part(list_part) {}
  // Not parsed until the first Step, so the array has to outlive the constructor call.
  std::span<const char* const> args;
  Input& in;
  Output& out;
  Output& err;
  // Used only when the list is created; it has no effect on a single object, help or version.
  std::optional<ListPart> part;
  Options options;
  // Empty until the first Step finds that a list is wanted; Step takes its presence to mean that
  // the arguments are already parsed.
  std::optional<ListSession> list;
  bool finished = false;
  // Also 0 before the end, so it means success only once finished is true.
  int status = 0;
};

Session::Session(std::span<const char* const> args, Input& in, Output& out, Output& err,
                 std::optional<ListPart> part)
    : state_(std::make_unique<State>(args, in, out, err, part)) {}

// Defined here because unique_ptr needs the complete State to destroy it, and the header only
// declares that type.
Session::~Session() = default;

int Session::status() const { return state_->status; }

// Also 0 before the first Step, when the list does not exist yet.
std::size_t Session::LinesRead() const { return state_->list ? state_->list->LinesRead() : 0; }

bool Session::Step(std::size_t rows) {
  State& s = *state_;
  // Further calls after the end are harmless: they write nothing and leave the status as it is.
  if (s.finished) return false;
  // Records the end and returns false, so that each final branch can return its result directly as
  // Step's.
  const auto finish = [&s](int status) {
    s.finished = true;
    s.status = status;
    return false;
  };
  if (!s.list) {
    try {
      s.options = ParseOptions(s.args);
    } catch (const UsageError& fault) {
      // The message, the usage and the hint all go to the error stream, so redirected results stay
      // free of them.
      Print(s.err, "coolcalc: " + std::string(fault.what()) + "\n");
      Print(s.err, kUsage);
      Print(s.err, "Try 'coolcalc --help' for more information.\n");
      return finish(2);
    }
    if (s.options.action == Options::Action::kHelp) {
      Print(s.out, HelpText());
      return finish(0);
    }
    if (s.options.action == Options::Action::kVersion) {
      Print(s.out, "coolcalc " COOLCALC_VERSION "\n");
      return finish(0);
    }
    if (s.options.single_object) {
      // Must come before WriteTable, which has the numbers turned into text. A list gets the
      // decimal_comma option through its constructor instead.
      numeric::SetDecimalSeparator(s.options.decimal_comma ? "," : ".");
      OutputBuffer buffer(s.out);
      try {
        WriteTable(s.options, buffer);
        // Flushed inside the try, so a failure to write the last block is handled like one in the
        // middle of the table.
        buffer.Flush();
        return finish(0);
      } catch (...) {
        // Called within the handler, while the exception is still the current one; its result
        // becomes the exit status.
        return finish(EndAfterFailure(buffer, s.err));
      }
    }
    // A list: its rows, their faults and the status are the list session's.
    s.list.emplace(s.options.circuit, s.options.decimal_comma, s.in, s.out, s.err, s.part);
  }
  // While rows remain, Step's true is returned and finish is not evaluated. Once the list ends,
  // finish takes over its status and yields false.
  return s.list->Step(rows) || finish(s.list->status());
}

int Main(std::span<const char* const> args, Input& in, Output& out, Output& err) {
  Session session(args, in, out, err);
  // The cast gives the largest size_t, so the number of rows per Step is in effect unlimited.
  while (session.Step(static_cast<std::size_t>(-1))) {
  }
  return session.status();
}

}  // namespace coolcalc
