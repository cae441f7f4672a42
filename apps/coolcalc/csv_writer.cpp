#include "apps/coolcalc/csv_writer.h"

namespace coolcalc {

bool NeedsQuotes(std::string_view field, char delimiter) {
  // Without early exits, so the compiler can test many bytes at once: the fields
  // are short and almost never need quotes.
  bool special = false;
  for (const char c : field) {
    special |= (c == delimiter) | (c == '"') | (c == '\n') | (c == '\r');
  }
  return special;
}

}  // namespace coolcalc
