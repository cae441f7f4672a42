// The list session as the page runs it, given the circuit and the convention:
// what it writes in steps of any size, its status and its messages, and where a
// list's header record ends.
#include "batch/list_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <utility>

#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "cooling/testdata/expected_groups.h"

namespace {

using coolcalc::ListPart;
using coolcalc::ListSession;
using cooling::testdata::ExpectedGroup;

const std::string kHeader =
    "power,drop,group,caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault\n";

// The fields written after an object's own for a group without a fault.
std::string Results(const ExpectedGroup& group) {
  std::string fields = std::string(group.caption) + "," + group.actual_power;
  for (const char* row : group.rows) fields += "," + std::string(row);
  return fields + ",";
}

// A session worked to its end, rows at a time: its status, messages and lines.
struct Ran {
  int status;
  std::string err;
  std::size_t lines;
};

Ran Work(const cooling::CircuitConstants& circuit, bool decimal_comma, coolcalc::Input& in,
         coolcalc::Output& out, std::optional<ListPart> part, std::size_t rows) {
  coolcalc::StringOutput err;
  ListSession session(circuit, decimal_comma, in, out, err, part);
  while (session.Step(rows)) {
  }
  EXPECT_FALSE(session.Step(rows)) << "a finished session stays finished";
  return {session.status(), err.text, session.LinesRead()};
}

TEST(ListSessionTest, WritesEachObjectsGroupsAndStopsAtABadLine) {
  const auto& water = cooling::testdata::kWaterGroups;
  std::string all_second;
  for (const ExpectedGroup& group : cooling::testdata::kSecondGroups) {
    all_second += "1000,10,all," + Results(group) + "\n";
  }
  const std::string bad = "power,drop,group\n1000,10,1\n1000,10,0\n";
  struct Case {
    const char* what;
    const cooling::CircuitConstants& circuit;
    bool decimal_comma;
    std::string input;
    std::optional<ListPart> part;
    int status;
    std::string out, err;
  };
  const Case cases[] = {
      {"one group", cooling::kWaterCircuit, false, "power,drop,group\n1000,10,5\n", {}, 0,
       kHeader + "1000,10,5," + Results(water[4]) + "\n", ""},
      {"the second circuit's six groups", cooling::kSecondCircuit, false,
       "power,drop,group\n1000,10,all\n", {}, 0, kHeader + all_second, ""},
      {"the decimal comma", cooling::kWaterCircuit, true, "power,drop,group\n1000,\"12,5\",1\n",
       {}, 0,
       "power;drop;group;caption;actual_power;engine_flow;engine_time;kl;kn;kx;fault\n"
       "1000;12,5;1;50 % Группа № 1;500;10;419;0,00583090379008746;15,2696793002915;"
       "1,7667638483965;\n",
       ""},
      {"back to the point", cooling::kWaterCircuit, false, "power,drop,group\n1000,10,1\n", {}, 0,
       kHeader + "1000,10,1," + Results(water[0]) + "\n", ""},
      {"no list", cooling::kWaterCircuit, false, "", {}, 0, "", ""},
      {"a bad line after a good one", cooling::kWaterCircuit, false, bad, {}, 2,
       kHeader + "1000,10,1," + Results(water[0]) + "\n",
       "coolcalc: line 3, column 3: group must be 1 to 6 or all\n"},
      {"a part: no header line, the list's lines", cooling::kWaterCircuit, false, bad,
       ListPart{41}, 2, "1000,10,1," + Results(water[0]) + "\n",
       "coolcalc: line 42, column 3: group must be 1 to 6 or all\n"},
  };
  for (const Case& c : cases) {
    for (const std::size_t rows : {std::size_t{1}, static_cast<std::size_t>(-1)}) {
      coolcalc::StringInput in(c.input, 3);
      coolcalc::StringOutput out;
      const Ran ran = Work(c.circuit, c.decimal_comma, in, out, c.part, rows);
      EXPECT_EQ(ran.status, c.status) << c.what;
      EXPECT_EQ(out.text, c.out) << c.what;
      EXPECT_EQ(ran.err, c.err) << c.what;
      if (c.status == 0) {
        EXPECT_EQ(ran.lines, static_cast<std::size_t>(
                                 std::count(c.input.begin(), c.input.end(), '\n')))
            << c.what;
      }
    }
  }
}

// Gives its text, then fails: a file that cannot be read to its end.
class FailingInput : public coolcalc::Input {
 public:
  explicit FailingInput(std::string text) : text_(std::move(text)) {}
  std::size_t Read(char* buffer, std::size_t size) override {
    if (text_.empty()) throw coolcalc::IoError("the file could not be read");
    const std::size_t count = std::min(size, text_.size());
    text_.copy(buffer, count);
    text_.erase(0, count);
    return count;
  }

 private:
  std::string text_;
};

class FullOutput : public coolcalc::Output {
 public:
  void Write(const char*, std::size_t) override {
    throw coolcalc::IoError("cannot write the output: No space left on device");
  }
};

TEST(ListSessionTest, AFailedReadOrWriteEndsWithStatusOneAfterTheRowsBefore) {
  const auto& water = cooling::testdata::kWaterGroups;
  FailingInput unreadable("power,drop,group\n1000,10,1\n1000,10,2\n");
  coolcalc::StringOutput out;
  Ran ran = Work(cooling::kWaterCircuit, false, unreadable, out, {}, 1);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(out.text, kHeader + "1000,10,1," + Results(water[0]) + "\n1000,10,2," +
                          Results(water[1]) + "\n");
  EXPECT_EQ(ran.err, "coolcalc: the file could not be read\n");

  coolcalc::StringInput in("power,drop,group\n1000,10,1\n");
  FullOutput full;
  ran = Work(cooling::kWaterCircuit, false, in, full, {}, 1);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "coolcalc: cannot write the output: No space left on device\n");
}

TEST(ListSessionTest, HeaderSizeIsTheFirstRecordWithItsLineEnd) {
  const struct {
    std::string text;
    std::size_t size;
  } cases[] = {
      {"power,drop,group\n1000,10,5\n", 17},
      {"\xEF\xBB\xBFpower;drop;group\r\n1;1;1\r\n", 21},
      {"\"po\nwer\",drop,group\nx", 20},  // a quoted name on two lines
      {"power,drop,group", 0},            // the record may go on
      {"power,\"drop\ngroup", 0},         // a quoted field still open
      {"a,b,c\n1,2,3\n", 0},              // no column a list is read by
      {"", 0},
  };
  for (const auto& c : cases) EXPECT_EQ(coolcalc::HeaderSize(c.text), c.size) << c.text;
}

}  // namespace
