// coolcalc: the cooling calculation from the command line (coolcalc --help).
#include <span>

#include "apps/coolcalc/coolcalc.h"

int main(int argc, char** argv) {
  coolcalc::FdInput in(0);
  coolcalc::FdOutput out(1);
  coolcalc::FdOutput err(2);
  try {
    return coolcalc::Main(std::span<const char* const>(argv + 1, argc - 1), in, out, err);
  } catch (...) {
    return 1;  // even the message could not be written
  }
}
