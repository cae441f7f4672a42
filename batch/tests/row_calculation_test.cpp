/*
 * Checks when FaultText adds a period to a fault's text.
 */
#include "batch/row_calculation.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace {

TEST(RowCalculationTest, FaultTextAppendsAPeriodAfterHigherCharacters) {
  // Characters are compared by code: '/' comes just after '.', while '-' and '!' come before it.
  const std::pair<std::string, std::string> cases[] = {
      {"Floating point overflow", "Floating point overflow."},
      {"Done!", "Done!"},  {"done.", "done."}, {"x-", "x-"}, {"a/", "a/."},
      {"число", "число."}, {"", ""},
  };
  for (const auto& [what, shown] : cases) EXPECT_EQ(coolcalc::FaultText(what), shown);
}

}  // namespace
