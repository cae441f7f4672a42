#include "apps/coolcalc/csv_writer.h"

namespace coolcalc {
namespace {

template <typename Out>
void AppendQuoted(Out& out, std::string_view field) {
  out.Append('"');
  for (std::size_t quote; (quote = field.find('"')) != std::string_view::npos;) {
    out.Append(field.substr(0, quote + 1));
    out.Append('"');
    field.remove_prefix(quote + 1);
  }
  out.Append(field);
  out.Append('"');
}

// std::string with the two Append overloads OutputBuffer has.
struct StringAppender {
  std::string& text;
  void Append(std::string_view part) { text.append(part); }
  void Append(char c) { text.push_back(c); }
};

}  // namespace

bool NeedsQuotes(std::string_view field, char delimiter) {
  // Without early exits, so the compiler can test many bytes at once: the fields
  // are short and almost never need quotes.
  bool special = false;
  for (const char c : field) {
    special |= (c == delimiter) | (c == '"') | (c == '\n') | (c == '\r');
  }
  return special;
}

void AppendCsvField(OutputBuffer& out, std::string_view field, char delimiter) {
  if (NeedsQuotes(field, delimiter)) {
    AppendQuoted(out, field);
  } else {
    out.Append(field);
  }
}

void AppendCsvField(std::string& out, std::string_view field, char delimiter) {
  StringAppender appender{out};
  if (NeedsQuotes(field, delimiter)) {
    AppendQuoted(appender, field);
  } else {
    out.append(field);
  }
}

}  // namespace coolcalc
