// The command line of coolcalc.
//
//   coolcalc --circuit water --power 1000 --drop 10 --group 5   one object, one group
//   coolcalc --circuit second --decimal-comma < in.csv           a CSV list on stdin
//
// Options take their value as the next argument or after "=" (--power=-1000; a
// value may start with "-"). A repeated option keeps its last value. "--" ends
// the options. Anything wrong throws UsageError with a one-line message.
#pragma once

#include <span>
#include <stdexcept>
#include <string>

#include "cooling/cooling_model.h"

namespace coolcalc {

class UsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Options {
  enum class Action { kCalculate, kHelp, kVersion };
  Action action = Action::kCalculate;
  cooling::CircuitConstants circuit{};
  bool decimal_comma = false;
  // One object when both are given; otherwise the CSV list on stdin.
  bool single_object = false;
  std::string power;
  std::string drop;
  int group = 0;  // 1 to 6, or kAllGroups (batch/row_calculation.h)
};

// args without the program name.
Options ParseOptions(std::span<const char* const> args);

}  // namespace coolcalc
