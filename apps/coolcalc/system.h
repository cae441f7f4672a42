// What coolcalc needs of the operating system, one source per system:
// system_posix.cpp (Linux, and node's run-time for WebAssembly) and
// system_windows.cpp (mingw-w64).
//
//   int main(int argc, char** argv) {
//     coolcalc::StandardStreams streams;  // bytes unchanged, a UTF-8 console
//     const coolcalc::Arguments args(argc, argv);
//     ... args.View() ...
//   }
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace coolcalc {

// read(2) and write(2) on a descriptor (0, 1, 2): the count of bytes, or -1
// with errno set.
long SystemRead(int fd, char* buffer, std::size_t size);
long SystemWrite(int fd, const char* data, std::size_t size);

// For its lifetime the standard streams carry the program's bytes unchanged:
// on Windows no CR LF translation and no end at a Ctrl+Z byte, and a console
// shows the UTF-8 text (its output code page is UTF-8, the old one restored at
// the end). Elsewhere it does nothing.
class StandardStreams {
 public:
  StandardStreams();
  ~StandardStreams();
  StandardStreams(const StandardStreams&) = delete;
  StandardStreams& operator=(const StandardStreams&) = delete;

 private:
  [[maybe_unused]] unsigned int saved_code_page_ = 0;  // Windows only
};

// The command-line arguments without the program name, as UTF-8: on Windows
// from the UTF-16 the system keeps (argv there is in the ANSI code page).
class Arguments {
 public:
  Arguments(int argc, char** argv);
  std::span<const char* const> View() const { return pointers_; }

 private:
  std::vector<std::string> texts_;
  std::vector<const char*> pointers_;
};

}  // namespace coolcalc
