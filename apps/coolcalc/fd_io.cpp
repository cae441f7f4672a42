/*
 * Moves bytes through file descriptors, repeating calls that a signal interrupted and turning
 * other failures into IoError.
 */
#include "apps/coolcalc/fd_io.h"

#include <cerrno>
#include <cstring>
#include <string>

#include "apps/coolcalc/system.h"

namespace coolcalc {

std::size_t FdInput::Read(char* buffer, std::size_t size) {
  for (;;) {
    const long got = SystemRead(fd_, buffer, size);
    if (got >= 0) return static_cast<std::size_t>(got);
    // EINTR means no data was transferred, so the same read is simply repeated.
    if (errno != EINTR) throw IoError(std::string("cannot read the input: ") + std::strerror(errno));
  }
}

void FdOutput::Write(const char* data, std::size_t size) {
  while (size > 0) {
    const long put = SystemWrite(fd_, data, size);
    if (put < 0) {
      if (errno == EINTR) continue;
      throw IoError(std::string("cannot write the output: ") + std::strerror(errno));
    }
    // A write may accept only part: after 300 of 1000 bytes, the loop goes on with the remaining
    // 700.
    data += put;
    size -= static_cast<std::size_t>(put);
  }
}

}  // namespace coolcalc
