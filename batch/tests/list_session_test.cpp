// The list session as the page runs it, given the circuit and the convention:
// what it writes in steps of any size, its status and its messages, and where a
// list's header record ends.
#include "batch/list_session.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <optional>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>

#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "cooling/testdata/expected_groups.h"

namespace {

using coolcalc::ListPart;
using coolcalc::ListSession;
using cooling::testdata::ExpectedGroup;

// Fits lists whose own columns are just power, drop and group. An object's own columns come first,
// so a test with one more column in front only puts that name before this text.
const std::string kHeader =
    "power,drop,group,caption,actual_power,engine_flow,engine_time,kl,kn,kx,fault\n";

// The fields written after an object's own for a group without a fault.
std::string Results(const ExpectedGroup& group) {
  // The last comma leaves the fault field empty. The header has seven result columns before fault,
  // so caption and actual_power leave five fields for rows, in the order engine_flow, engine_time,
  // kl, kn, kx.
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

// Leaves the written rows in the caller's out and collects the messages in an output of its own,
// so a test can compare the two apart. The caller also owns in, which must be fresh for each run
// because the session uses it up.
Ran Work(const cooling::CircuitConstants& circuit, bool decimal_comma, coolcalc::Input& in,
         coolcalc::Output& out, std::optional<ListPart> part, std::size_t rows) {
  coolcalc::StringOutput err;
  ListSession session(circuit, decimal_comma, in, out, err, part);
  // Step returns true while there is more to do. It gives false both at the end of the list and
  // after a stop, so the status has to tell the two apart.
  while (session.Step(rows)) {
  }
  EXPECT_FALSE(session.Step(rows)) << "a finished session stays finished";
  return {session.status(), err.text, session.LinesRead()};
}

TEST(ListSessionTest, WritesEachObjectsGroupsAndStopsAtABadLine) {
  const auto& water = cooling::testdata::kWaterGroups;
  std::string all_second;
  // One object with group "all" becomes six rows. Each repeats the object's own fields as they
  // were written, "all" included, and the caption tells which group the row is for.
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
  // With the decimal comma the output is split by semicolons, so 12,5 needs no quotes there
  // although the input had them. The case after it returns to the point, so a convention left over
  // from the comma run would show. An empty input gives no header and no error. In the quoted name
  // the quote comes before the three bytes, so they belong to the name and are written back with
  // it.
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
      {"a first name that starts with the mark's bytes, quoted", cooling::kWaterCircuit, false,
       "\"\xEF\xBB\xBFid\",power,drop,group\nx,1000,10,5\n", {}, 0,
       "\"\xEF\xBB\xBFid\"," + kHeader + "x,1000,10,5," + Results(water[4]) + "\n", ""},
      {"a bad line after a good one", cooling::kWaterCircuit, false, bad, {}, 2,
       kHeader + "1000,10,1," + Results(water[0]) + "\n",
       "coolcalc: line 3, column 3: group must be 1 to 6 or all\n"},
      {"a part: no header line, the list's lines", cooling::kWaterCircuit, false, bad,
       ListPart{41}, 2, "1000,10,1," + Results(water[0]) + "\n",
       "coolcalc: line 42, column 3: group must be 1 to 6 or all\n"},
  };
  for (const Case& c : cases) {
    // The first size takes the list a row at a time, the second is the largest size_t and so sets
    // no practical limit. Text, status and messages must not depend on the choice.
    for (const std::size_t rows : {std::size_t{1}, static_cast<std::size_t>(-1)}) {
      coolcalc::StringInput in(c.input, 3);
      coolcalc::StringOutput out;
      const Ran ran = Work(c.circuit, c.decimal_comma, in, out, c.part, rows);
      EXPECT_EQ(ran.status, c.status) << c.what;
      EXPECT_EQ(out.text, c.out) << c.what;
      EXPECT_EQ(ran.err, c.err) << c.what;
      // Line counts are compared for runs that reach the end. Every such input ends its last line
      // with '\n', so counting those characters gives the number of lines, and 0 for the empty
      // list.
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
  // Hands out at most size bytes a call and removes them from the front. Once the text is used up
  // it throws, so the session meets an error where it might expect the end of the input.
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

// Fails at the very first write, so not even the header gets out.
class FullOutput : public coolcalc::Output {
 public:
  void Write(const char*, std::size_t) override {
    throw coolcalc::IoError("cannot write the output: No space left on device");
  }
};

TEST(ListSessionTest, AFailedReadOrWriteEndsWithStatusOneAfterTheRowsBefore) {
  const auto& water = cooling::testdata::kWaterGroups;
  // Both rows are complete and the failure comes after them, so both must be in the output
  // although the run ends with an error.
  FailingInput unreadable("power,drop,group\n1000,10,1\n1000,10,2\n");
  coolcalc::StringOutput out;
  Ran ran = Work(cooling::kWaterCircuit, false, unreadable, out, {}, 1);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(out.text, kHeader + "1000,10,1," + Results(water[0]) + "\n1000,10,2," +
                          Results(water[1]) + "\n");
  EXPECT_EQ(ran.err, "coolcalc: the file could not be read\n");

  coolcalc::StringInput in("power,drop,group\n1000,10,1\n");
  FullOutput full;
  // This list has no mistake in it, so status 1 can come from the output alone.
  ran = Work(cooling::kWaterCircuit, false, in, full, {}, 1);
  EXPECT_EQ(ran.status, 1);
  EXPECT_EQ(ran.err, "coolcalc: cannot write the output: No space left on device\n");
}

TEST(ListSessionTest, HeaderSizeIsTheFirstRecordWithItsLineEnd) {
  // The sizes count bytes. The first header is 16 characters and a line feed, 17. The second is 3
  // bytes of mark, 16 characters and CR LF, 21. In the third the line feed inside the quotes does
  // not end the record, which runs to the one after group, 20. Zero means that no usable header
  // has been found.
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

// The table of messages: each id in its place with both texts, the same
// arguments in both, and the Russian its own.
TEST(ListMessagesTest, EveryMessageHasItsEnglishAndRussianText) {
  // Collects each '%' with the character after it and sorts the result, because a translation may
  // name its arguments in another order: "%2 %1" and "%1 %2" both give "%%12".
  const auto arguments = [](std::string_view text) {
    std::string found;
    for (std::size_t at = text.find('%'); at != std::string_view::npos; at = text.find('%', at + 1)) {
      found += text.substr(at, 2);
    }
    std::sort(found.begin(), found.end());
    return found;
  };
  for (std::size_t i = 0; i < std::size(coolcalc::kMessages); ++i) {
    const coolcalc::MessageTexts& m = coolcalc::kMessages[i];
    EXPECT_EQ(static_cast<std::size_t>(m.id), i) << m.english;
    EXPECT_FALSE(m.english.empty()) << i;
    EXPECT_FALSE(m.russian.empty()) << m.english;
    EXPECT_EQ(arguments(m.english), arguments(m.russian)) << m.english;
    // kText is the one message allowed to have the same text in both languages.
    if (m.id != coolcalc::MessageId::kText) {
      EXPECT_NE(m.english, m.russian) << m.english;
    }
  }
  // Relies on kOutOfMemory being the last id. An id added after it must take its place here, or
  // the table's size no longer matches.
  EXPECT_EQ(static_cast<std::size_t>(coolcalc::MessageId::kOutOfMemory) + 1,
            std::size(coolcalc::kMessages));
}

// Each way a list stops: coolcalc's English on err, and the page's Russian from
// the same table, with the same line and column.
TEST(ListMessagesTest, AStoppedListSaysWhyInEitherLanguage) {
  const struct {
    std::string input;
    std::string english, russian;
  } cases[] = {
      {"power,drop,group\n1000,10,1\n1000,10,7\n", "line 3, column 3: group must be 1 to 6 or all",
       "Строка 3, столбец 3: группа должна быть от 1 до 6 или all"},
      {"power,drop,group,power\n", "line 1, column 4: a second 'power' column",
       "Строка 1, столбец 4: второй столбец «power»"},
      {"power,group\n", "line 1: the header has no 'drop' column",
       "Строка 1: в заголовке нет столбца «drop»"},
      {"\na,b\n",
       "line 2: the header has no 'power', 'drop' or 'group' column with ',', ';' or a tab "
       "between its fields",
       "Строка 2: в заголовке нет столбцов power, drop и group, разделенных «,», «;» или "
       "табуляцией"},
      {"power,drop,group\n1000,10\n", "line 2, column 3: too few fields: 2 where the header has 3",
       "Строка 2, столбец 3: полей меньше, чем в заголовке: 2 вместо 3"},
      {"power,drop,group\n1000,10,1,x\n", "line 2, column 4: more fields than the header's 3",
       "Строка 2, столбец 4: полей больше, чем в заголовке (3)"},
      {"power,drop,group\r1000", "line 1, column 3: a carriage return without a line feed",
       "Строка 1, столбец 3: возврат каретки без перевода строки"},
      {"power,drop,group\n10\"00,10,1\n",
       "line 2, column 1: a quote inside a field that does not start with one",
       "Строка 2, столбец 1: кавычка внутри поля, которое не начинается с кавычки"},
      {"power,drop,group\n1000,10,\"1\n\n", "line 2, column 3: the quoted field is never closed",
       "Строка 2, столбец 3: поле в кавычках не закрыто до конца файла"},
      {"power,drop,group\n\"1000\"x,10,1\n", "line 2, column 1: text after the closing quote",
       "Строка 2, столбец 1: текст после закрывающей кавычки"},
  };
  for (const auto& c : cases) {
    coolcalc::StringInput in(c.input);
    coolcalc::StringOutput out, err;
    ListSession session(cooling::kWaterCircuit, false, in, out, err);
    while (session.Step(1)) {
    }
    EXPECT_EQ(session.status(), 2) << c.input;
    // The err output adds the program's name and a line feed. StopMessage gives the bare sentence,
    // so the page can show it as it is.
    EXPECT_EQ(err.text, "coolcalc: " + c.english + "\n") << c.input;
    EXPECT_EQ(session.StopMessage(coolcalc::Language::kEnglish), c.english) << c.input;
    EXPECT_EQ(session.StopMessage(coolcalc::Language::kRussian), c.russian) << c.input;
  }

  // Throws a message id instead of a ready text, which lets the same failure be told in Russian as
  // well as in English.
  struct FailingRead : coolcalc::Input {
    std::size_t Read(char*, std::size_t) override {
      throw coolcalc::IoError(coolcalc::MessageId::kFileNotRead);
    }
  } unreadable;
  coolcalc::StringOutput out, err;
  ListSession session(cooling::kWaterCircuit, false, unreadable, out, err);
  while (session.Step(1)) {
  }
  // Status 1 stands for a failed read or write, 2 for a mistake in the list.
  EXPECT_EQ(session.status(), 1);
  EXPECT_EQ(err.text, "coolcalc: the file could not be read\n");
  EXPECT_EQ(session.StopMessage(coolcalc::Language::kRussian), "Файл не удалось прочитать");
}

// What a run worked: the rows read, the rows written, those with a fault and the
// list's line of the first of them, in a part as in the whole list.
TEST(ListSessionTest, CountsTheRowsReadWrittenAndFaulted) {
  const std::string list = "power,drop,group\n1000,10,1\n1000,10,all\n\"1\n000\",0,2\n1000,0,3\n";
  for (const auto& [part, first_fault_line] :
       {std::pair{std::optional<ListPart>{}, std::size_t{4}},
        std::pair{std::optional<ListPart>{ListPart{101}}, std::size_t{103}}}) {
    coolcalc::StringInput in(list);
    coolcalc::StringOutput out, err;
    ListSession session(cooling::kWaterCircuit, false, in, out, err, part);
    while (session.Step(1)) {
    }
    // A fault belongs to its row and does not stop the list, so the status stays 0 and there is no
    // stop message.
    EXPECT_EQ(session.status(), 0);
    const coolcalc::ListCounts& counts = session.Counts();
    EXPECT_EQ(counts.objects, 4u);
    EXPECT_EQ(counts.rows, 9u);
    EXPECT_EQ(counts.faulted, 2u);
    EXPECT_EQ(counts.first_fault_line, first_fault_line);
    EXPECT_EQ(session.StopMessage(coolcalc::Language::kRussian), "");
  }
}
