// Finding a CSV text's field separator from its first record (the header).
//
//   coolcalc::StringInput in("power;drop;group\n1000;12,5;1\n");
//   std::string head = coolcalc::ReadFirstRecord(in);     // "power;drop;group\n1000;12,5;1\n"
//   const std::string_view names[] = {"power", "drop", "group"};
//   coolcalc::FindDelimiter(head, names).delimiter == ';'
//   coolcalc::PrefixedInput rest(std::move(head), in);   // the whole text again, to read
//
// The candidates are ',', ';' and the tab (kDelimiters). The first record is split
// with each as the reader splits it (quotes included; where the reader refuses the
// split, the fields before the fault count), and the candidate under which the
// most of its fields equal one of the names wins; on a tie the earlier candidate.
// No candidate with any of the names gives delimiter 0.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "batch/io.h"

namespace coolcalc {

inline constexpr std::string_view kDelimiters = ",;\t";

// Reads input until the first record has ended, that is up to a line feed outside
// quotes after a non-empty line, or to the end of the input; returns every byte
// read, which may go on past that record.
std::string ReadFirstRecord(Input& input);

struct FoundDelimiter {
  char delimiter = 0;    // 0 when no candidate gives any of the names
  std::size_t line = 0;  // where the first record starts (from 1); 0 when there is none
};

// text: the start of a CSV text (a UTF-8 byte order mark allowed), holding at least
// its first record.
FoundDelimiter FindDelimiter(std::string_view text, std::span<const std::string_view> names);

// Gives the bytes of prefix first, then those of rest.
class PrefixedInput : public Input {
 public:
  PrefixedInput(std::string prefix, Input& rest) : prefix_(std::move(prefix)), rest_(rest) {}
  std::size_t Read(char* buffer, std::size_t size) override;

 private:
  std::string prefix_;
  std::size_t position_ = 0;
  Input& rest_;
};

}  // namespace coolcalc
