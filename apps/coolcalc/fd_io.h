// The command line's standard streams as the byte streams a run reads and writes
// (batch/io.h):
//
//   coolcalc::FdOutput out(1);
//   coolcalc::OutputBuffer buffer(out);
//
// Failures of read(2) and write(2) throw IoError with the system's message.
#pragma once

#include <cstddef>

#include "batch/io.h"

namespace coolcalc {

// A file descriptor (stdin); interrupted reads are retried.
class FdInput : public Input {
 public:
  explicit FdInput(int fd) : fd_(fd) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  int fd_;
};

// A file descriptor (stdout, stderr); short and interrupted writes are retried.
class FdOutput : public Output {
 public:
  explicit FdOutput(int fd) : fd_(fd) {}
  void Write(const char* data, std::size_t size) override;

 private:
  int fd_;
};

}  // namespace coolcalc
