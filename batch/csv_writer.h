// Writing CSV fields: a field is quoted only when it must be, that is when it
// holds the delimiter, a double quote, a carriage return or a line feed; a quote
// inside is doubled.
//   AppendCsvField(out, "12,5", ';')  writes  12,5
//   AppendCsvField(out, "12,5", ',')  writes  "12,5"
//   AppendCsvField(out, "a \"b\"", ',') writes "a ""b"""
// out is a std::string or anything with Append(std::string_view) and Append(char)
// (io.h's OutputBuffer, StringAppender).
#pragma once

#include <string>
#include <string_view>

namespace coolcalc {

bool NeedsQuotes(std::string_view field, char delimiter);

// A std::string with the two appends the field writers use.
struct StringAppender {
  std::string& text;
  void Append(std::string_view part) { text.append(part); }
  void Append(char c) { text.push_back(c); }
};

// The field as CSV (no delimiter before or after it).
template <typename Out>
void AppendCsvField(Out& out, std::string_view field, char delimiter) {
  if (!NeedsQuotes(field, delimiter)) {
    out.Append(field);
    return;
  }
  out.Append('"');
  for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
    out.Append(field.substr(0, quote + 1));
    out.Append('"');
    field.remove_prefix(quote + 1);
  }
  out.Append(field);
  out.Append('"');
}

inline void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
  StringAppender appender{out};
  AppendCsvField(appender, field, delimiter);
}

}  // namespace coolcalc
