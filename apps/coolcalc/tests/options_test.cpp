/*
 * Checks how the argument list becomes an Options value, and which message a UsageError carries
 * when it cannot. Giving --power and --drop selects one object, leaving both out selects a CSV
 * list, and giving one alone is a mistake. Values may be joined with '=' or follow as the next
 * argument.
 */
#include "apps/coolcalc/options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/row_calculation.h"

namespace {

using coolcalc::Options;

Options Parse(const std::vector<const char*>& args) { return coolcalc::ParseOptions(args); }

TEST(OptionsTest, OneObjectWithSeparateAndJoinedValues) {
  // The -5 after --drop is taken as its value although it starts like an option.
  const Options options =
      Parse({"--circuit", "second", "--power=-1000", "--drop", "-5", "--group", "6"});
  EXPECT_EQ(options.action, Options::Action::kCalculate);
  EXPECT_EQ(options.circuit.HeatShare, 0.05);
  EXPECT_EQ(options.circuit.SpecificHeat, 2.095);
  EXPECT_TRUE(options.single_object);
  EXPECT_EQ(options.power, "-1000");
  EXPECT_EQ(options.drop, "-5");
  EXPECT_EQ(options.group, 6);
  EXPECT_FALSE(options.decimal_comma);
}

TEST(OptionsTest, ListOnStdinAndDefaults) {
  // Naming the same circuit twice is accepted.
  const Options options = Parse({"--decimal-comma", "--circuit=water", "--circuit", "water"});
  EXPECT_FALSE(options.single_object);
  EXPECT_TRUE(options.decimal_comma);
  EXPECT_EQ(options.circuit.HeatShare, 0.25);
  EXPECT_EQ(Parse({"--circuit", "water", "--power", "1", "--drop", "2"}).group,
            coolcalc::kAllGroups);
  // Empty texts count as given: what matters is that the options are there, and their content is
  // left to the calculation.
  EXPECT_EQ(Parse({"--circuit", "water", "--power", "", "--drop", "", "--group=all"}).group,
            coolcalc::kAllGroups);
}

TEST(OptionsTest, HelpAndVersionNeedNothingElse) {
  EXPECT_EQ(Parse({"--help"}).action, Options::Action::kHelp);
  EXPECT_EQ(Parse({"--version"}).action, Options::Action::kVersion);
  // Help wins over an invalid circuit and a --power without --drop, even when it comes last.
  EXPECT_EQ(Parse({"--circuit", "oil", "--power", "1", "-h"}).action, Options::Action::kHelp);
}

TEST(OptionsTest, MistakesAreUsageErrors) {
  struct Case {
    std::vector<const char*> args;
    std::string message;
  };
  // The group must match as text, so "01" is refused though its value is 1. After "--" an argument
  // is still unexpected.
  const Case cases[] = {
      {{"--circuit", "water", "--frobnicate"}, "unknown option '--frobnicate'"},
      {{"-x"}, "unknown option '-x'"},
      {{"--circuit", "water", "objects.csv"}, "unexpected argument 'objects.csv'"},
      {{"--circuit", "water", "--", "objects.csv"}, "unexpected argument 'objects.csv'"},
      {{"--circuit"}, "option '--circuit' needs a value"},
      {{"--version=2"}, "option '--version' takes no value"},
      {{}, "--circuit water or --circuit second is required"},
      {{"--circuit", "oil"}, "--circuit must be water or second, not 'oil'"},
      {{"--circuit", "water", "--power", "1"}, "--power needs --drop beside it"},
      {{"--circuit", "water", "--drop", "1"}, "--drop needs --power beside it"},
      {{"--circuit", "water", "--group", "1"},
       "--group is for one object (with --power and --drop); a CSV list has a group column"},
      {{"--circuit", "water", "--power", "1", "--drop", "1", "--group", "7"},
       "--group must be 1 to 6 or all, not '7'"},
      {{"--circuit", "water", "--power", "1", "--drop", "1", "--group", "01"},
       "--group must be 1 to 6 or all, not '01'"},
  };
  for (const Case& c : cases) {
    try {
      Parse(c.args);
      // Reached only if nothing was thrown; without it an accepted mistake would pass.
      ADD_FAILURE() << "accepted: " << c.message;
    } catch (const coolcalc::UsageError& error) {
      EXPECT_EQ(error.what(), c.message);
    }
  }
}

}  // namespace
