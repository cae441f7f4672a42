// ReadNumber and CanonicalText on any bytes, against the slow reference
// (read_number_check.h). ./fuzz gives it texts of up to 512 bytes; longer ones
// are fuzz_read_number_long's.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "read_number_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  fuzz::CheckReading(std::string_view(reinterpret_cast<const char*>(data), size));
  return 0;
}
