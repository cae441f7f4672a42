// Runs coolcalc::Main in-process on a text as standard input.
#pragma once

#include <string>
#include <vector>

#include "apps/coolcalc/coolcalc.h"

namespace coolcalc::testing {

struct Run {
  int status;
  std::string out;
  std::string err;
};

// The arguments as Main and Session take them (pointing into args).
inline std::vector<const char*> ArgvOf(const std::vector<std::string>& args) {
  std::vector<const char*> argv;
  for (const std::string& arg : args) argv.push_back(arg.c_str());
  return argv;
}

// chunk: the most bytes one read of the input returns (small values cross every
// buffer boundary).
inline Run RunCoolcalc(const std::vector<std::string>& args, const std::string& input = "",
                       std::size_t chunk = std::string::npos) {
  const std::vector<const char*> argv = ArgvOf(args);
  StringInput in(input, chunk);
  StringOutput out, err;
  const int status = Main(argv, in, out, err);
  return {status, out.text, err.text};
}

}  // namespace coolcalc::testing
