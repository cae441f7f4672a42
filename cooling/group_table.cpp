/*
 * Derives both the numeric percentage and the caption from one table of digit texts, so the two
 * agree, with each lookup passing the range check in IndexOf.
 */
#include "cooling/group_table.h"

#include <array>
#include <stdexcept>

namespace cooling {
namespace {

constexpr std::array<std::string_view, GroupCount> kGroupTable = {"50", "80", "70",
                                                                  "90", "100", "40"};

std::size_t IndexOf(int group) {
  if (group < 1 || group > GroupCount) {
    throw std::out_of_range("load group " + std::to_string(group) + " is not 1 to 6");
  }
  return static_cast<std::size_t>(group - 1);
}

}  // namespace

std::string_view GroupEntry(int group) { return kGroupTable[IndexOf(group)]; }

std::uint8_t GroupPercentage(int group) {
  unsigned value = 0;
  // Accumulates left to right: "100" gives 1, 10, 100. An entry above 255 would not survive the
  // cast below.
  for (char digit : GroupEntry(group)) value = value * 10 + static_cast<unsigned>(digit - '0');
  return static_cast<std::uint8_t>(value);
}

std::string GroupCaption(int group) {
  std::string caption(GroupEntry(group));
  caption += " % Группа № ";
  caption += std::to_string(group);
  return caption;
}

}  // namespace cooling
