/*
 * Passes reads and writes straight to the system calls; the standard streams need no preparation
 * here.
 */
#include <unistd.h>

#include "apps/coolcalc/system.h"

namespace coolcalc {

long SystemRead(int fd, char* buffer, std::size_t size) { return ::read(fd, buffer, size); }

long SystemWrite(int fd, const char* data, std::size_t size) { return ::write(fd, data, size); }

StandardStreams::StandardStreams() = default;
StandardStreams::~StandardStreams() = default;

Arguments::Arguments(int argc, char** argv) {
  // Points into argv without copying, so texts_ stays empty.
  for (int i = 1; i < argc; ++i) pointers_.push_back(argv[i]);
}

}  // namespace coolcalc
