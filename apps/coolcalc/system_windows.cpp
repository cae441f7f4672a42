/*
 * Adapts the Windows run-time to the byte streams and UTF-8 arguments the program expects.
 */
#include <fcntl.h>
#include <io.h>
#include <windows.h>
#include <shellapi.h>

#include <algorithm>
#include <climits>

#include "apps/coolcalc/system.h"

namespace coolcalc {
namespace {

// _read and _write take an unsigned int count.
unsigned int Chunk(std::size_t size) {
  // A larger block is cut to INT_MAX bytes; FdOutput::Write then sends the rest in further calls.
  return static_cast<unsigned int>(std::min<std::size_t>(size, INT_MAX));
}

std::string Utf8(const wchar_t* text) {
  // With length -1 the size includes the terminating zero: "ab" gives 3, and pop_back leaves 2. A
  // failure gives 0.
  const int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
  if (size <= 1) return std::string();
  std::string utf8(static_cast<std::size_t>(size), '\0');
  WideCharToMultiByte(CP_UTF8, 0, text, -1, utf8.data(), size, nullptr, nullptr);
  utf8.pop_back();  // the terminating zero
  return utf8;
}

}  // namespace

long SystemRead(int fd, char* buffer, std::size_t size) { return _read(fd, buffer, Chunk(size)); }

long SystemWrite(int fd, const char* data, std::size_t size) {
  return _write(fd, data, Chunk(size));
}

StandardStreams::StandardStreams() {
  for (int fd = 0; fd <= 2; ++fd) _setmode(fd, _O_BINARY);
  const UINT current = GetConsoleOutputCP();  // 0 without a console
  // Saved only if the change succeeded, so 0 tells the destructor to restore nothing.
  if (current != 0 && current != CP_UTF8 && SetConsoleOutputCP(CP_UTF8)) saved_code_page_ = current;
}

StandardStreams::~StandardStreams() {
  if (saved_code_page_ != 0) SetConsoleOutputCP(saved_code_page_);
}

Arguments::Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  // If the system's list is unavailable or differs in count, argv is used unconverted.
  if (wide != nullptr && count == argc) {
    for (int i = 1; i < count; ++i) texts_.push_back(Utf8(wide[i]));
  } else {
    for (int i = 1; i < argc; ++i) texts_.emplace_back(argv[i]);
  }
  if (wide != nullptr) LocalFree(wide);
  // Taken only after texts_ is complete, because its growth could move the strings and leave
  // earlier pointers dangling.
  for (const std::string& text : texts_) pointers_.push_back(text.c_str());
}

}  // namespace coolcalc
