// coolcalc: the cooling calculation from the command line (coolcalc --help).
#include "apps/coolcalc/coolcalc.h"
#include "apps/coolcalc/fd_io.h"
#include "apps/coolcalc/system.h"

int main(int argc, char** argv) {
  const coolcalc::StandardStreams streams;
  coolcalc::FdInput in(0);
  coolcalc::FdOutput out(1);
  coolcalc::FdOutput err(2);
  try {
    const coolcalc::Arguments args(argc, argv);
    return coolcalc::Main(args.View(), in, out, err);
  } catch (...) {
    return 1;  // even the message could not be written
  }
}
