// A small JSON writer for the page's answers: members and elements are
// separated by commas as they are added.
//   web::JsonText json;
//   json.Open('{'); json.Key("text"); json.String("6"); json.Close('}');
//   json.Take() == R"({"text":"6"})"
#pragma once

#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace web {

class JsonText {
 public:
  void Open(char bracket) {
    Separate();
    text_.push_back(bracket);
    first_ = true;
  }
  void Close(char bracket) {
    text_.push_back(bracket);
    first_ = false;
  }
  void Key(std::string_view key) {
    String(key);
    text_.push_back(':');
    first_ = true;
  }
  void String(std::string_view value) {
    Separate();
    text_.push_back('"');
    for (const char c : value) {
      const auto byte = static_cast<unsigned char>(c);
      if (c == '"' || c == '\\') {
        text_.push_back('\\');
        text_.push_back(c);
      } else if (byte < 0x20) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\u%04x", byte);
        text_ += escape;
      } else {
        text_.push_back(c);  // UTF-8 passes through
      }
    }
    text_.push_back('"');
  }
  void Strings(const std::vector<std::string>& values) {
    Open('[');
    for (const std::string& value : values) String(value);
    Close(']');
  }
  void Strings(std::initializer_list<std::string> values) {
    Strings(std::vector<std::string>(values));
  }
  void Integer(long long value) {
    Separate();
    text_ += std::to_string(value);
  }
  // A finite number, to the last bit (geometry for the chart, never shown).
  void Number(double value) {
    Separate();
    char digits[32];
    std::snprintf(digits, sizeof digits, "%.17g", value);
    text_ += digits;
  }
  // Text that is already JSON (members included, with their commas).
  void Raw(std::string_view json) {
    if (json.empty()) return;
    Separate();
    text_ += json;
  }
  std::string Take() { return std::move(text_); }

 private:
  void Separate() {
    if (!first_) text_.push_back(',');
    first_ = false;
  }
  std::string text_;
  bool first_ = true;
};

}  // namespace web
