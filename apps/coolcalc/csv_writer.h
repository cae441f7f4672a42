// Writing CSV fields: a field is quoted only when it must be, that is when it
// holds the delimiter, a double quote, a carriage return or a line feed; a quote
// inside is doubled.
//   AppendCsvField(out, "12,5", ';')  writes  12,5
//   AppendCsvField(out, "12,5", ',')  writes  "12,5"
//   AppendCsvField(out, "a \"b\"", ',') writes "a ""b"""
#pragma once

#include <string>
#include <string_view>

#include "apps/coolcalc/io.h"

namespace coolcalc {

bool NeedsQuotes(std::string_view field, char delimiter);

// The field as CSV (no delimiter before or after it).
void AppendCsvField(OutputBuffer& out, std::string_view field, char delimiter);
void AppendCsvField(std::string& out, std::string_view field, char delimiter);

}  // namespace coolcalc
