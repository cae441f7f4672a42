/*
 * Checks the entry, number and caption of the six groups in table order, and that the three
 * lookups refuse numbers outside it.
 */
#include "cooling/group_table.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

TEST(GroupTableTest, SixEntriesInTheirOrder) {
  struct Row {
    const char* entry;
    int percent;
    const char* caption;
  };
  const Row rows[cooling::GroupCount] = {
      {"50", 50, "50 % Группа № 1"}, {"80", 80, "80 % Группа № 2"},
      {"70", 70, "70 % Группа № 3"}, {"90", 90, "90 % Группа № 4"},
      {"100", 100, "100 % Группа № 5"}, {"40", 40, "40 % Группа № 6"},
  };
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    const Row& row = rows[group - 1];
    // Compares characters, not pointers, since GroupEntry returns a string_view.
    EXPECT_EQ(cooling::GroupEntry(group), row.entry);
    EXPECT_EQ(cooling::GroupPercentage(group), row.percent);
    EXPECT_EQ(cooling::GroupCaption(group), row.caption);
  }
}

TEST(GroupTableTest, GroupsOutsideTheTableAreRefused) {
  // 0 and 7 are the nearest refused values; -1 would turn into a huge index if it were cast before
  // the check.
  for (int group : {0, 7, -1, 12, 256}) {
    EXPECT_THROW(cooling::GroupEntry(group), std::out_of_range) << group;
    EXPECT_THROW(cooling::GroupPercentage(group), std::out_of_range) << group;
    EXPECT_THROW(cooling::GroupCaption(group), std::out_of_range) << group;
  }
}

}  // namespace
