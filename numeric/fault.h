// Floating-point faults and the reader's conversion failure.
//
// Every fault is an exception whose what() is exactly the text the user sees
// (before the error box appends its period):
//   DivisionByZero    "Floating point division by zero"
//   InvalidOperation  "Invalid floating point operation"   (0 / 0)
//   Overflow          "Floating point overflow"            (too large for a double)
//   ConversionError   "'<text>' is not a valid floating point value"
// Underflow and inexact results are never faults.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>

namespace numeric {

// Base of the three arithmetic faults.
class FloatFault : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class DivisionByZero : public FloatFault {
 public:
  DivisionByZero() : FloatFault("Floating point division by zero") {}
};

class InvalidOperation : public FloatFault {
 public:
  InvalidOperation() : FloatFault("Invalid floating point operation") {}
};

class Overflow : public FloatFault {
 public:
  Overflow() : FloatFault("Floating point overflow") {}
};

// A text the conversion could not turn into a number; carries the text whole.
// Its message is its own (the text may be a pasted million digits): the box
// showing it takes it with TakeMessage() rather than a copy of what().
class ConversionError : public std::runtime_error {
 public:
  explicit ConversionError(std::string_view text)
      : std::runtime_error(""), message_(Message(text)) {}
  const char* what() const noexcept override { return message_.c_str(); }
  // The message moved out; what() is empty after.
  std::string TakeMessage() {
    std::string message;
    message.swap(message_);
    return message;
  }

 private:
  static std::string Message(std::string_view text) {
    static constexpr std::string_view kTail = "' is not a valid floating point value";
    std::string message;
    message.reserve(text.size() + kTail.size() + 2);  // and the period an error box appends
    message.push_back('\'');
    message.append(text).append(kTail);
    return message;
  }
  std::string message_;
};

}  // namespace numeric
