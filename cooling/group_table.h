// The load group table: six groups, each loading the diesel to a fixed share of
// the object's nominal power. Entries are digit texts, in this (unsorted) order:
//   group 1 "50", 2 "80", 3 "70", 4 "90", 5 "100", 6 "40".
// GroupCaption(1) == "50 % Группа № 1" (UTF-8).
// A group outside 1..GroupCount throws std::out_of_range: nothing is ever read
// outside the table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cooling {

inline constexpr int GroupCount = 6;

// The table text of group n, verbatim.
std::string_view GroupEntry(int group);
// The entry read as a decimal integer.
std::uint8_t GroupPercentage(int group);
// Entry, " % Группа № ", then n.
std::string GroupCaption(int group);

}  // namespace cooling
