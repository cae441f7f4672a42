// coolcalc as a whole, in-process: one object, CSV lists, errors, a round trip.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "apps/coolcalc/coolcalc.h"
#include "apps/coolcalc/tests/run_helper.h"
#include "batch/csv_reader.h"
#include "batch/list_session.h"
#include "cooling/testdata/expected_groups.h"

namespace {

using coolcalc::testing::ArgvOf;
using coolcalc::testing::RunCoolcalc;
using cooling::testdata::ExpectedGroup;

// These eight names follow the input's own columns in every CSV header below. A one-object run
// prints no header at all, and its line carries the fault field only when there is a fault.
const std::string kHeaderTail =
    "caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault";

// The window's texts of a group as one line of fields.
std::string Joined(const ExpectedGroup& group, char delimiter) {
  std::string line = std::string(group.caption) + delimiter + group.actual_power;
  for (const char* row : group.rows) line += delimiter + std::string(row);
  return line;
}

std::string Repeat(char c, std::size_t count) { return std::string(count, c); }

struct Circuit {
  const char* name;
  // A reference to an array of exactly GroupCount elements, so a table of another length does not
  // compile and the loops can index it by group number minus one.
  const ExpectedGroup (&groups)[cooling::GroupCount];
};
const Circuit kCircuits[] = {{"water", cooling::testdata::kWaterGroups},
                             {"second", cooling::testdata::kSecondGroups}};

// The expected tables hold the results for power 1000 and drop 10, so the runs here must use just
// those inputs. Each group is asked for alone first, and its line is collected for the comparison
// with the run that names no group.
TEST(CoolcalcTest, OneObjectShowsTheWindowsTextsForEveryGroup) {
  for (const Circuit& circuit : kCircuits) {
    std::string all;
    for (int group = 1; group <= cooling::GroupCount; ++group) {
      const std::string line = Joined(circuit.groups[group - 1], '\t') + "\n";
      all += line;
      const auto run = RunCoolcalc({"--circuit", circuit.name, "--power", "1000", "--drop", "10",
                                    "--group", std::to_string(group)});
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.out, line) << circuit.name << " group " << group;
      EXPECT_EQ(run.err, "");
    }
    const auto run = RunCoolcalc({"--circuit", circuit.name, "--power", "1000", "--drop", "10"});
    // Without --group the output must be the six single lines back to back, in group order, with
    // nothing between them.
    EXPECT_EQ(run.out, all) << circuit.name << ": all groups by default";
  }
}

// The calculation publishes its values one by one, and a fault leaves the later ones empty. With
// drop 0 the caption and 500 are already out, so five empty fields follow before the message; when
// the reading of the inputs fails, all seven are empty. A fault is a result, not an error of the
// run: the status stays 0 and nothing goes to err.
TEST(CoolcalcTest, OneObjectFaultsKeepWhatWasPublished) {
  const std::string caption = "50 % Группа № 1";
  const std::string huge = Repeat('9', 4933);  // beyond the extended range
  struct Case {
    const char* what;
    const char* circuit;
    std::string power, drop;
    std::string line;
  };
  // For water's group 1 the flow is power * 0.5 * 0.25 / drop, and the engine time is 4190 / flow.
  // So -1000 and 10 give -500, -12.5 and -335.2. A drop of 1E-310 makes the flow 1.25E312, too
  // large for a double, while a power of 1E-309 gives a flow of 1.25E-311 that still fits, and
  // only the division by it overflows. In the "read first" case both inputs are unreadable, and
  // the nines in the message show that the power was the one reported.
  const Case cases[] = {
      {"drop 0: division by zero at the flow", "water", "1000", "0",
       caption + "\t500\t\t\t\t\t\tFloating point division by zero."},
      {"drop 0, power 0: 0/0", "water", "0", "0",
       caption + "\t0\t\t\t\t\t\tInvalid floating point operation."},
      {"power 0: flow 0, then division by zero", "second", "0", "10",
       caption + "\t0\t0\t\t\t\t\tFloating point division by zero."},
      {"a tiny drop: the flow overflows", "water", "1000", "0." + Repeat('0', 309) + "1",
       caption + "\t500\t\t\t\t\t\tFloating point overflow."},
      {"a denormal flow: the engine time overflows", "water", "0." + Repeat('0', 308) + "1", "10",
       caption + "\t5.00000000000003E-310\t1.24999999999981E-311\t\t\t\t\tFloating point overflow."},
      {"the reader overflows a double", "water", "1" + Repeat('0', 400), "10",
       "\t\t\t\t\t\t\tFloating point overflow."},
      {"the reader cannot convert", "water", huge, "10",
       "\t\t\t\t\t\t\t'00" + huge + ".00' is not a valid floating point value."},
      {"the power is read first", "water", huge, Repeat('8', 5000),
       "\t\t\t\t\t\t\t'00" + huge + ".00' is not a valid floating point value."},
      {"negative inputs are accepted", "water", "-1000", "10",
       caption + "\t-500\t-12.5\t-335.2\t0.00583090379008746\t-9.77259475218659\t1.7667638483965"},
  };
  for (const Case& c : cases) {
    const auto run =
        RunCoolcalc({"--circuit", c.circuit, "--power", c.power, "--drop", c.drop, "--group", "1"});
    EXPECT_EQ(run.status, 0) << c.what;
    EXPECT_EQ(run.out, c.line + "\n") << c.what;
    EXPECT_EQ(run.err, "") << c.what;
  }
}

// A drop of "12,5" gives a flow of 500 * 0.25 / 12.5 = 10 in both conventions. The option changes
// how numbers are written, in the results and also in the text quoted by a fault message.
TEST(CoolcalcTest, DecimalCommaInOneObject) {
  auto run = RunCoolcalc(
      {"--decimal-comma", "--circuit", "water", "--power", "1000", "--drop", "12,5", "--group=1"});
  EXPECT_EQ(run.out,
            "50 % Группа № 1\t500\t10\t419\t0,00583090379008746\t15,2696793002915\t"
            "1,7667638483965\n");
  const std::string huge = Repeat('9', 4933);
  run = RunCoolcalc(
      {"--decimal-comma", "--circuit", "water", "--power", huge, "--drop", "1", "--group=6"});
  EXPECT_EQ(run.out, "\t\t\t\t\t\t\t'00" + huge + ",00' is not a valid floating point value.\n");
  // The separator is the run's own: a run without the option is back to ".".
  run = RunCoolcalc({"--circuit", "water", "--power", "1000", "--drop", "12,5", "--group=1"});
  // The input still has a comma in its drop, and it is still read as 12.5; only the results have
  // gone back to a point.
  EXPECT_EQ(run.out,
            "50 % Группа № 1\t500\t10\t419\t0.00583090379008746\t15.2696793002915\t"
            "1.7667638483965\n");
}

// Columns are found by name, so group may stand before drop and power. Columns the program does
// not know, here name and note, are copied as they are, even when empty. The comma that ends each
// row stands before the empty fault field.
TEST(CoolcalcTest, CsvPassesColumnsThroughInAnyOrder) {
  const auto run = RunCoolcalc({"--circuit", "water"},
                               "name,group,note,drop,power\n"
                               "A,5,,10,1000\n"
                               "B,6,x y,10,1000\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, "name,group,note,drop,power," + kHeaderTail + "\n" +
                         "A,5,,10,1000," + Joined(cooling::testdata::kWaterGroups[4], ',') +
                         ",\n" + "B,6,x y,10,1000," +
                         Joined(cooling::testdata::kWaterGroups[5], ',') + ",\n");
}

// Quotes are decided afresh for the output and not copied: "1000" loses them, while a field
// holding the separator, a quote or a line break gets them. The line ends follow the input's CRLF.
TEST(CoolcalcTest, CsvQuotesOnlyWhereNeeded) {
  const std::string input =
      "\"name\",\"power\",\"drop\",\"group\"\r\n"
      "\"Plant, north\",\"1000\",\"10\",\"5\"\r\n"
      "\"say \"\"hi\"\"\",1000,0,1\r\n"
      "\"two\r\nlines\",\"1,5\",\"1e3\",2\r\n";
  // Reads of at most 7 bytes make quoted fields, doubled quotes and CRLF pairs fall across read
  // boundaries.
  const auto run = RunCoolcalc({"--circuit", "water"}, input, 7);
  EXPECT_EQ(run.status, 0);
  // In the last row 1.5 * 0.8 gives 1.2, and the flow is 1.2 * 0.25 / 1.3 = 0.230769230769231. So
  // the drop typed as "1e3" counts as 1.3, not as 1000, though it is passed through as typed.
  EXPECT_EQ(run.out,
            "name,power,drop,group," + kHeaderTail + "\r\n" +
                "\"Plant, north\",1000,10,5," + Joined(cooling::testdata::kWaterGroups[4], ',') +
                ",\r\n"
                "\"say \"\"hi\"\"\",1000,0,1,50 % Группа № 1,500,,,,,,"
                "Floating point division by zero.\r\n"
                "\"two\r\nlines\",\"1,5\",1e3,2,80 % Группа № 2,1.2,0.230769230769231,"
                "18156.6666666667,0.00583090379008746,68.8153547133139,1.7667638483965,\r\n");
}

// One input row with group "all" becomes six output rows, each repeating the input fields, "all"
// included. The second row cannot be read as a number, so its seven result fields are empty and
// only fault is filled, yet the run goes on and ends with status 0.
TEST(CoolcalcTest, CsvGroupAllGivesSixRowsAndFaultsStayInTheirRows) {
  const auto run = RunCoolcalc({"--circuit", "second"},
                               "power,drop,group\n1000,10,all\n" + Repeat('9', 4933) + ",1,3\n");
  EXPECT_EQ(run.status, 0);
  std::string expected = "power,drop,group," + kHeaderTail + "\n";
  for (const ExpectedGroup& group : cooling::testdata::kSecondGroups) {
    expected += "1000,10,all," + Joined(group, ',') + ",\n";
  }
  expected += Repeat('9', 4933) + ",1,3,,,,,,,,'00" + Repeat('9', 4933) +
              ".00' is not a valid floating point value.\n";
  EXPECT_EQ(run.out, expected);
}

// With ';' as the output separator the need for quotes changes sides: a,b and 12,5 stand bare,
// while c;d must be quoted.
TEST(CoolcalcTest, CsvWithDecimalComma) {
  const auto run = RunCoolcalc({"--circuit", "water", "--decimal-comma"},
                               "id;power;drop;group\n"
                               "a,b;1000;12,5;1\n"
                               "\"c;d\";\"1000\";0;1\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out,
            "id;power;drop;group;caption;actual_power;engine_flow;engine_time;kl;kn;kx;fault\n"
            "a,b;1000;12,5;1;50 % Группа № 1;500;10;419;0,00583090379008746;15,2696793002915;"
            "1,7667638483965;\n"
            "\"c;d\";1000;0;1;50 % Группа № 1;500;;;;;;Floating point division by zero.\n");
}

// The input's separator comes from its header; --decimal-comma sets only the
// output's. The same list saved by a spreadsheet in either convention (or with
// tabs) gives the same output, whichever convention is asked for.
TEST(CoolcalcTest, CsvInEitherConventionGivesTheSameResults) {
  const std::string comma =
      "name,power,drop,group\r\n"
      "\"Plant, north\",1000,\"12,5\",1\r\n"
      "\"a;b\",1000,0,all\r\n";
  const std::string semicolon =
      "name;power;drop;group\r\n"
      "Plant, north;1000;12,5;1\r\n"
      "\"a;b\";1000;0;all\r\n";
  const std::string tab =
      "name\tpower\tdrop\tgroup\r\n"
      "Plant, north\t1000\t12.5\t1\r\n"
      "a;b\t1000\t0\tall\r\n";
  const std::string fault = "Floating point division by zero.";
  struct Convention {
    std::vector<std::string> options;
    char delimiter;
    std::string first_row;  // the name as written and the results of group 1
  };
  // Only these two output forms exist for the three inputs. In the first the separator is a comma,
  // so the name and the drop "12,5" are quoted; in the second neither needs it.
  const Convention conventions[] = {
      {{}, ',',
       "\"Plant, north\",1000,\"12,5\",1,50 % Группа № 1,500,10,419,0.00583090379008746,"
       "15.2696793002915,1.7667638483965,"},
      {{"--decimal-comma"}, ';',
       "Plant, north;1000;12,5;1;50 % Группа № 1;500;10;419;0,00583090379008746;"
       "15,2696793002915;1,7667638483965;"},
  };
  for (const Convention& convention : conventions) {
    std::vector<std::string> args = {"--circuit", "water"};
    args.insert(args.end(), convention.options.begin(), convention.options.end());
    const char d = convention.delimiter;
    std::string expected = "name,power,drop,group," + kHeaderTail + "\r\n";
    // Every comma in the header is a separator, so a blanket replacement works here. It has to
    // come before the rows are added, since those hold commas inside their fields.
    if (d == ';') std::replace(expected.begin(), expected.end(), ',', ';');
    expected += convention.first_row + "\r\n";
    for (const ExpectedGroup& group : cooling::testdata::kWaterGroups) {
      // Drop 0 faults in all six groups after the actual power, so six separators in a row leave
      // five empty fields before the fault. The actual power is taken from the table unchanged for
      // both conventions, which works only while it has no decimal part.
      expected += std::string(d == ',' ? "a;b" : "\"a;b\"") + d + "1000" + d + "0" + d + "all" + d + group.caption + d +
                  (group.actual_power) + d + d + d + d + d + d + fault + "\r\n";
    }
    for (const std::string* input : {&comma, &semicolon}) {
      // A chunk of 1 hands over the input byte by byte, so the separator has to be found while the
      // header is still arriving; npos hands it over at once. Both must give the same bytes.
      for (const std::size_t chunk : {std::size_t{1}, std::string::npos}) {
        const auto run = RunCoolcalc(args, *input, chunk);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, "");
        EXPECT_EQ(run.out, expected) << "separator " << d << ", chunk " << chunk << ":\n" << *input;
      }
    }
    // A tab list with "12.5": only the drop's own text differs.
    std::string from_tab = expected;
    // The drop is passed through as typed and never rewritten to the output's convention. The
    // replacement therefore takes the quotes away too, because 12.5 needs none even between
    // commas. The first match is the one in the first data row.
    const std::string typed_drop = d == ',' ? "\"12,5\"" : "12,5";
    from_tab.replace(from_tab.find(typed_drop), typed_drop.size(), "12.5");
    EXPECT_EQ(RunCoolcalc(args, tab).out, from_tab);
  }
}

TEST(CoolcalcTest, CsvHeaderWithoutTheNamesSaysWhichSeparatorsWereTried) {
  const std::string tried =
      "the header has no 'power', 'drop' or 'group' column with ',', ';' or a tab between its "
      "fields";
  struct Case {
    std::string input;
    std::string err;
  };
  const Case cases[] = {
      {"power|drop|group\n1000|10|1\n", "line 1: " + tried},
      {"\n\r\nPower;Drop;Group\n", "line 3: " + tried},
      {"\"power,drop\" group\n", "line 1: " + tried},
      // Some of the names: the separator is known, the missing column named.
      {"power;group\n1000;1\n", "line 1: the header has no 'drop' column"},
      {"drop\tgroup\n", "line 1: the header has no 'power' column"},
  };
  for (const Case& c : cases) {
    // The first option only repeats the circuit, so it stands for a run in the point convention;
    // the message must be the same with --decimal-comma.
    for (const char* option : {"--circuit=water", "--decimal-comma"}) {
      const auto run = RunCoolcalc({"--circuit", "water", option}, c.input);
      EXPECT_EQ(run.status, 2) << c.input;
      EXPECT_EQ(run.out, "") << c.input;
      EXPECT_EQ(run.err, "coolcalc: " + c.err + "\n") << c.input;
    }
  }
}

// An input with no bytes gives no bytes, not even a header, while a header without rows still gets
// its result columns. The blank line after the header yields no row.
TEST(CoolcalcTest, CsvEmptyInputsAndByteOrderMark) {
  auto run = RunCoolcalc({"--circuit", "water"}, "");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err, "");
  run = RunCoolcalc({"--circuit", "water"}, "group,drop,power\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "group,drop,power," + kHeaderTail + "\n");
  // The byte order mark is kept in the output but is not part of the first column's name, or power
  // would not be found. In the literal, \xBF ends only because 'p' is no hex digit; a name
  // starting with a to f would be swallowed by the escape.
  run = RunCoolcalc({"--circuit", "water"}, "\xEF\xBB\xBFpower,drop,group\r\n1000,10,5\r\n");
  EXPECT_EQ(run.out, "\xEF\xBB\xBFpower,drop,group," + kHeaderTail + "\r\n1000,10,5," +
                         Joined(cooling::testdata::kWaterGroups[4], ',') + ",\r\n");
}

// A malformed list ends the run with status 2, unlike a calculation fault. Rows finished before
// the bad line stay written, the bad row leaves nothing, and a bad header leaves the output empty.
TEST(CoolcalcTest, BadCsvStopsWithLineAndColumnAfterEarlierRows) {
  const std::string row2 = "1000,10,1";
  const std::string out2 = "power,drop,group," + kHeaderTail + "\n" + row2 + "," +
                           Joined(cooling::testdata::kWaterGroups[0], ',') + ",\n";
  struct Case {
    std::string input;
    std::string err;
    std::string out;
  };
  const Case cases[] = {
      {"power,group\n1000,1\n", "line 1: the header has no 'drop' column", ""},
      {"drop,power,group,power\n", "line 1, column 4: a second 'power' column", ""},
      // A malformed header is reported as such, under the separator it names the columns with.
      {"power,drop,group,\"x\n", "line 1, column 4: the quoted field is never closed", ""},
      {"power;drop;group;x\"y\n1;2;3;4\n",
       "line 1, column 4: a quote inside a field that does not start with one", ""},
      {"power,group,drop\n1000,1,10\n1000,0,10\n", "line 3, column 2: group must be 1 to 6 or all",
       "power,group,drop," + kHeaderTail + "\n1000,1,10," +
           Joined(cooling::testdata::kWaterGroups[0], ',') + ",\n"},
      {"power,drop,group\n" + row2 + "\n1000,10,\"\"\n", "line 3, column 3: group must be 1 to 6 or all",
       out2},
      {"power,drop,group\n" + row2 + "\n1000,10, 1\n", "line 3, column 3: group must be 1 to 6 or all",
       out2},
      {"power,drop,group\n" + row2 + "\n1000,10\n",
       "line 3, column 3: too few fields: 2 where the header has 3", out2},
      {"power,drop,group\n" + row2 + "\n\"1\n000\",10,1,x\n",
       "line 4, column 4: more fields than the header's 3", out2},
      {"power,drop,group\n" + row2 + "\n1000,\"10\" ,1\n",
       "line 3, column 2: text after the closing quote", out2},
      {"power,drop,group\n" + row2 + "\n1000,10,\"1\n", "line 3, column 3: the quoted field is never closed",
       out2},
  };
  for (const Case& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::string::npos}) {
      const auto run = RunCoolcalc({"--circuit", "water"}, c.input, chunk);
      EXPECT_EQ(run.status, 2) << c.err;
      EXPECT_EQ(run.err, "coolcalc: " + c.err + "\n");
      EXPECT_EQ(run.out, c.out) << c.err;
    }
  }
}

TEST(CoolcalcTest, UsageErrorsAndHelp) {
  auto run = RunCoolcalc({"--circuit", "water", "--bogus"});
  EXPECT_EQ(run.status, 2);
  EXPECT_EQ(run.out, "");
  // Only the first line of err is compared in full, since the usage text follows it; for help the
  // same kind of text goes to out with status 0.
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "coolcalc: unknown option '--bogus'");
  EXPECT_NE(run.err.find("Usage: coolcalc --circuit water|second"), std::string::npos);

  run = RunCoolcalc({"--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  for (const char* text : {"  1  50 % Группа № 1\n", "  5  100 % Группа № 5\n",
                           "Поток воды через двигатель", "Floating point division by zero."}) {
    EXPECT_NE(run.out.find(text), std::string::npos) << text;
  }
}

// A list and the arguments it is worked with.
struct SessionCase {
  std::vector<std::string> args;
  std::string input;
};

// A session stepped a row or two at a time writes Main's very bytes and ends
// with its status: rows, faults, a bad line after good ones, a header alone, no
// header, a byte order mark with CRLF, one object, and a usage error.
TEST(CoolcalcTest, SessionInStepsWritesWhatMainWrites) {
  const std::vector<std::string> water = {"--circuit", "water"};
  const SessionCase cases[] = {
      {water, "id,power,drop,group\na,1000,10,all\nb,1000,0,2\nc,x,10,3\nd,1e400,1,4\n"},
      {water, "power,drop,group\n1000,10,1\n1000,10,2\n1000,10,0\n1000,10,3\n"},
      {water, "power,drop,group\n"},
      {water, ""},
      {{"--circuit", "second", "--decimal-comma"},
       "\xEF\xBB\xBFpower;drop;group\r\n12,5;3;1\r\n\"7\";2,5;all\r\n"},
      {{"--circuit", "water", "--power", "1000", "--drop", "10"}, ""},
      {{"--circuit", "water", "--bogus"}, ""},
  };
  for (const SessionCase& c : cases) {
    const auto whole = RunCoolcalc(c.args, c.input);
    // The pointers lead into the strings of c.args, which must stay alive and unchanged while the
    // session uses them.
    const std::vector<const char*> argv = ArgvOf(c.args);
    for (const std::size_t rows : {std::size_t{1}, std::size_t{2}}) {
      coolcalc::StringInput in(c.input, 3);
      coolcalc::StringOutput out, err;
      coolcalc::Session session(argv, in, out, err);
      // Counts only the steps that returned true, that is, those that left work to do.
      int steps = 0;
      while (session.Step(rows)) ++steps;
      EXPECT_FALSE(session.Step(rows)) << "a finished session stays finished";
      EXPECT_EQ(session.status(), whole.status) << c.input;
      EXPECT_EQ(out.text, whole.out) << c.input;
      EXPECT_EQ(err.text, whole.err) << c.input;
      // Only the second list contains this text. It has two good rows before the bad one, so a
      // session that did everything in one call would match Main's bytes and still fail here.
      if (rows == 1 && c.input.find("1000,10,2") != std::string::npos) {
        EXPECT_GE(steps, 2);
      }
    }
  }
}

// A list cut at a line feed into two parts, the second worked as a ListPart
// after the header: the two outputs back to back, the second's messages and
// status are the whole list's; a cut inside a quoted field never ends well.
TEST(CoolcalcTest, ListPartsBackToBackWriteWhatMainWrites) {
  const std::vector<std::string> water = {"--circuit", "water"};
  const SessionCase cases[] = {
      {water, "id,power,drop,group\na,1000,10,all\nb,1000,0,2\n\nc,x,10,3\nd,1e400,1,4\n"},
      {water, "power,drop,group\n1000,10,1\n1000,10,2\n1000,10,0\n1000,10,3\n"},
      {water, "name,power,drop,group\n\"two\nlines\",1000,10,1\n\"a \"\"b\"\"\",750,12,2\nz,1,1,6"},
      {water, "name,power,drop,group\nx,1000,10,1\ny,1000,10\nz,1000,10,1\n"},
      {water, "name,power,drop,group\nx,1000,10,1\n\"open,1000,10,1\ny,1,1,1\n"},
      {{"--circuit", "second", "--decimal-comma"},
       "\xEF\xBB\xBFpower;drop;\"gr\r\noup\";group\r\n12,5;3;q;1\r\n\"7\";2,5;\"r\r\ns\";all\r\n"
       "1;1;x;1\r\n"},
  };
  for (const SessionCase& c : cases) {
    const auto whole = RunCoolcalc(c.args, c.input);
    const std::vector<const char*> argv = ArgvOf(c.args);
    // The number of bytes up to the end of the header. The loop below starts there, so its first
    // cut leaves the first part with a header and no rows, and it needs the value above 0 because
    // it looks at the byte before the cut.
    const std::size_t header = coolcalc::HeaderSize(c.input);
    ASSERT_GT(header, 0u) << c.input;
    for (std::size_t cut = header; cut < c.input.size(); ++cut) {
      if (c.input[cut - 1] != '\n') continue;
      const std::string before = c.input.substr(0, cut);
      // An odd number of quotes before the cut means that a quoted field is open. Doubled quotes
      // inside a field add two and leave the parity as it was.
      const bool in_quotes = std::count(before.begin(), before.end(), '"') % 2 == 1;
      coolcalc::StringInput first_in(before, 5);
      coolcalc::StringOutput first_out, first_err;
      coolcalc::Session first(argv, first_in, first_out, first_err);
      while (first.Step(2)) {
      }
      SCOPED_TRACE(c.input.substr(0, cut) + "|" + c.input.substr(cut));
      if (in_quotes) {
        EXPECT_NE(first.status(), 0) << "cut inside a quoted field";
        continue;
      }
      // The first part has then met the fault the whole list has and stopped there, so its output
      // and message are already complete and there is no second part to work.
      if (first.status() != 0) {  // the list's own fault, before the cut
        EXPECT_EQ(first_out.text, whole.out);
        EXPECT_EQ(first_err.text, whole.err);
        continue;
      }
      // The second part needs the header again to know its separator and columns, but must not
      // write it again, or the joined outputs would hold it twice.
      coolcalc::StringInput second_in(c.input.substr(0, header) + c.input.substr(cut), 5);
      coolcalc::StringOutput second_out, second_err;
      coolcalc::Session second(argv, second_in, second_out, second_err,
                               coolcalc::Session::ListPart{1 + first.LinesRead()});
      while (second.Step(2)) {
      }
      EXPECT_EQ(second.status(), whole.status);
      EXPECT_EQ(first_out.text + second_out.text, whole.out);
      EXPECT_EQ(second_err.text, whole.err);
      // A failed run may stop before the end of the input, so the line counts are compared only
      // for lists that end well. The repeated header must not count for the second part, and a
      // last line without a line feed adds nothing.
      if (whole.status == 0) {
        EXPECT_EQ(first.LinesRead() + second.LinesRead(),
                  static_cast<std::size_t>(std::count(c.input.begin(), c.input.end(), '\n')))
            << "the lines of both parts are the list's";
      }
    }
  }
}

// The CSV written reads back, by column name, into the window's texts.
TEST(CoolcalcTest, CsvRoundTripGivesTheWindowsTexts) {
  // Every group is asked for twice, once by number and once through the final "all" row, with the
  // columns in an unusual order.
  for (const Circuit& circuit : kCircuits) {
    std::string input = "group,id,power,drop\n";
    for (int group = 1; group <= cooling::GroupCount; ++group) {
      input += std::to_string(group) + ",g" + std::to_string(group) + ",1000,10\n";
    }
    input += "all,every,1000,10\n";
    const auto run = RunCoolcalc({"--circuit", circuit.name}, input);
    ASSERT_EQ(run.status, 0);

    coolcalc::StringInput written(run.out);
    coolcalc::CsvReader reader(written, ',');
    ASSERT_TRUE(reader.Next());
    std::map<std::string, std::size_t> column;
    for (std::size_t i = 0; i < reader.FieldCount(); ++i) column[std::string(reader.Field(i))] = i;
    const char* const result_columns[] = {"engine_flow", "engine_time", "kl", "kn", "kx"};

    int rows = 0;
    for (; reader.Next(); ++rows) {
      // Output rows 0 to 5 are groups 1 to 6 by number, and rows 6 to 11 are the same groups from
      // "all"; row 7, for instance, is 7 - 6 + 1 = 2.
      const int group = rows < cooling::GroupCount ? rows + 1 : rows - cooling::GroupCount + 1;
      const ExpectedGroup& expected = circuit.groups[group - 1];
      // at() throws on an absent column name, where operator[] would quietly add it with index 0
      // and compare the wrong field.
      const auto field = [&](const char* name) { return reader.Field(column.at(name)); };
      EXPECT_EQ(field("caption"), expected.caption);
      EXPECT_EQ(field("actual_power"), expected.actual_power);
      for (int i = 0; i < 5; ++i) EXPECT_EQ(field(result_columns[i]), expected.rows[i]);
      EXPECT_EQ(field("fault"), "");
      EXPECT_EQ(field("id"), rows < cooling::GroupCount ? "g" + std::to_string(group) : "every");
    }
    // Without this count an output that broke off early would pass, since the loop checks only the
    // rows it gets.
    EXPECT_EQ(rows, 2 * cooling::GroupCount) << circuit.name;
  }
}

}  // namespace
