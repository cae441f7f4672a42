// Failure reports of the fuzz targets: what went wrong, with the input, then abort()
// so that libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace fuzz {

// The input, printable, with other bytes as \xNN; long inputs cut in the middle.
inline std::string Printable(std::string_view bytes) {
  std::string out;
  const std::size_t limit = 400;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes.size() > limit && i == limit / 2) {
      out += "...(" + std::to_string(bytes.size() - limit) + " bytes)...";
      i = bytes.size() - limit / 2;
    }
    const unsigned char c = static_cast<unsigned char>(bytes[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out += static_cast<char>(c);
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
    }
  }
  return out;
}

[[noreturn]] inline void Fail(std::string_view input, const std::string& what) {
  std::fprintf(stderr, "\nFUZZ CHECK FAILED for input \"%s\" (%zu bytes):\n  %s\n",
               Printable(input).c_str(), input.size(), what.c_str());
  std::abort();
}

}  // namespace fuzz
