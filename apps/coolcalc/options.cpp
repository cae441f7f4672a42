/*
 * Turns the arguments into Options in two passes. The loop only collects the texts given, a later
 * one replacing an earlier; the checks after it look at the options together, so their order on
 * the command line does not matter. A problem found in either pass leaves as UsageError, and no
 * partly filled Options is returned.
 */
#include "apps/coolcalc/options.h"

#include <optional>
#include <string_view>

#include "batch/row_calculation.h"
#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"

namespace coolcalc {
namespace {

// Quoted for a message, and cut short if someone passed a novel.
std::string Quoted(std::string_view text) {
  constexpr std::size_t kShown = 60;
  // The limit counts bytes, not characters: an argument of 70 bytes shows its first 60 and "...".
  if (text.size() > kShown) return "'" + std::string(text.substr(0, kShown)) + "...'";
  return "'" + std::string(text) + "'";
}

}  // namespace

Options ParseOptions(std::span<const char* const> args) {
  Options options;
  std::optional<std::string> circuit, power, drop, group;
  bool help = false, version = false;

  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string_view arg = args[i];
    if (arg == "--") {
      // No positional arguments exist, so anything after "--" is an error.
      if (i + 1 < args.size()) throw UsageError("unexpected argument " + Quoted(args[i + 1]));
      break;
    }
    if (arg == "-h" || arg == "--help") {
      help = true;
      continue;
    }
    // An empty argument and a lone "-" are refused here too. A negative value such as -1000 does
    // not get here, since its option has already consumed it.
    if (arg.size() < 2 || arg[0] != '-') throw UsageError("unexpected argument " + Quoted(arg));

    const std::size_t equals = arg.find('=');
    const std::string_view name = arg.substr(0, equals);
    std::optional<std::string_view> inline_value;
    // Split at the first "=", so "--power=" gives an empty value, which is different from a
    // missing one.
    if (equals != std::string_view::npos) inline_value = arg.substr(equals + 1);

    if (name == "--version" || name == "--decimal-comma") {
      if (inline_value) throw UsageError("option " + Quoted(name) + " takes no value");
      (name == "--version" ? version : options.decimal_comma) = true;
      continue;
    }
    std::optional<std::string>* target = name == "--circuit" ? &circuit
                                         : name == "--power" ? &power
                                         : name == "--drop"  ? &drop
                                         : name == "--group" ? &group
                                                             : nullptr;
    // Checked before a value is taken, so an unknown last option is reported as unknown and not as
    // lacking a value.
    if (!target) throw UsageError("unknown option " + Quoted(arg));
    if (inline_value) {
      *target = std::string(*inline_value);
    } else if (i + 1 < args.size()) {
      *target = args[++i];
    } else {
      throw UsageError("option " + Quoted(name) + " needs a value");
    }
  }

  // Comes before the required options are checked, so --help works alone; an unknown option beside
  // it has already thrown. Help wins over version.
  if (help || version) {
    options.action = help ? Options::Action::kHelp : Options::Action::kVersion;
    return options;
  }
  if (!circuit) throw UsageError("--circuit water or --circuit second is required");
  if (*circuit == "water") {
    options.circuit = cooling::kWaterCircuit;
  } else if (*circuit == "second") {
    options.circuit = cooling::kSecondCircuit;
  } else {
    throw UsageError("--circuit must be water or second, not " + Quoted(*circuit));
  }
  // Only presence is compared; whether the texts are numbers is not checked here.
  if (power.has_value() != drop.has_value()) {
    throw UsageError(power ? "--power needs --drop beside it" : "--drop needs --power beside it");
  }
  options.single_object = power.has_value();
  if (group && !options.single_object) {
    throw UsageError("--group is for one object (with --power and --drop); "
                     "a CSV list has a group column");
  }
  if (options.single_object) {
    options.power = *power;
    options.drop = *drop;
    options.group = group ? ParseGroup(*group) : kAllGroups;
    // ParseGroup reports a text it does not accept as kNoGroup.
    if (options.group == kNoGroup) {
      throw UsageError("--group must be 1 to 6 or all, not " + Quoted(*group));
    }
  }
  return options;
}

}  // namespace coolcalc
