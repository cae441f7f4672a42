/*
 * Checks the CSV reader, the writer and the delimiter finder against exact records, bytes and
 * error places. ReadAll drives the reader over a text handed out in chunks of a chosen size, and
 * many tests repeat one expectation with several sizes, so that a result can't depend on where a
 * read happens to end. Further down, written fields are fed back through the reader, which ties
 * both halves to the same quoting rules.
 */
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "batch/csv_delimiter.h"
#include "batch/csv_reader.h"
#include "batch/csv_writer.h"

namespace {

using coolcalc::CsvError;
using coolcalc::CsvReader;
using coolcalc::StringInput;
using Records = std::vector<std::vector<std::string>>;

// Copies each record's fields before asking for the next one, and adds the record's line to lines
// when that is given. A CsvError passes through to the caller, and the records read before it are
// lost.
Records ReadAll(const std::string& text, char delimiter, std::size_t chunk,
                std::vector<std::size_t>* lines = nullptr) {
  StringInput input(text, chunk);
  CsvReader reader(input, delimiter);
  Records records;
  while (reader.Next()) {
    std::vector<std::string> fields;
    for (std::size_t i = 0; i < reader.FieldCount(); ++i) fields.emplace_back(reader.Field(i));
    records.push_back(fields);
    if (lines) lines->push_back(reader.Line());
  }
  return records;
}

struct ReadCase {
  const char* name;
  std::string text;
  Records records;
};

// In the doubled quotes case the second field is four quotes, an outer pair around one doubled
// quote, and so reads as a single quote; the third is an empty pair and reads as an empty field.
const ReadCase kReadCases[] = {
    {"plain", "a,b,c\n1,2,3\n", {{"a", "b", "c"}, {"1", "2", "3"}}},
    {"no final line end", "a,b\n1,2", {{"a", "b"}, {"1", "2"}}},
    {"crlf", "a,b\r\n1,2\r\n", {{"a", "b"}, {"1", "2"}}},
    {"empty fields", ",a,,\n", {{"", "a", "", ""}}},
    {"quoted delimiter and breaks", "\"x,y\",\"two\nlines\",\"cr\r\nlf\"\n",
     {{"x,y", "two\nlines", "cr\r\nlf"}}},
    {"doubled quotes", "\"say \"\"hi\"\"\",\"\"\"\",\"\"\n", {{"say \"hi\"", "\"", ""}}},
    {"quoted at the end of input", "a,\"b\"", {{"a", "b"}}},
    {"quoted then crlf", "\"a\"\r\n\"b\"", {{"a"}, {"b"}}},
    {"empty lines hold no record", "\n\na\r\n\r\n\nb\n\n", {{"a"}, {"b"}}},
    {"byte order mark", "\xEF\xBB\xBFpower,x\n", {{"power", "x"}}},
    {"blanks are data", " a , b \n", {{" a ", " b "}}},
    {"only an empty line", "\n", {}},
    {"empty", "", {}},
};

TEST(CsvReaderTest, ReadsRecordsWhateverTheReadSizes) {
  for (const ReadCase& c : kReadCases) {
    // Chunks of one byte part every CR from its LF and every quote from its double; chunks of two
    // cut the three-byte mark; npos puts no limit on a read.
    for (const std::size_t chunk : {std::size_t{1}, std::size_t{2}, std::string::npos}) {
      EXPECT_EQ(ReadAll(c.text, ',', chunk), c.records) << c.name << ", chunk " << chunk;
    }
  }
}

TEST(CsvReaderTest, SemicolonDelimiterLeavesCommasInFields) {
  EXPECT_EQ(ReadAll("power;drop\n12,5;\"a;b\"\n", ';', 3),
            (Records{{"power", "drop"}, {"12,5", "a;b"}}));
}

TEST(CsvReaderTest, RecordLinesCountBreaksInsideQuotes) {
  std::vector<std::size_t> lines;
  ReadAll("h\n\"1\n2\"\n\nx\n", ',', std::string::npos, &lines);
  EXPECT_EQ(lines, (std::vector<std::size_t>{1, 2, 5}));
}

TEST(CsvReaderTest, RecordsLongerThanTheBufferAreWhole) {
  // More than three buffers long, and not a multiple of the buffer's size, so the field has to be
  // put together from several fills. It is read once bare and once quoted.
  const std::string big(3 * CsvReader::kBufferSize + 17, 'x');
  EXPECT_EQ(ReadAll(big + ",\"" + big + "\"\nz\n", ',', std::string::npos),
            (Records{{big, big}, {"z"}}));
}

// The column is the field's number from 1, not a byte position: in c,d"e the quote is the fourth
// byte, but the column is 2.
struct ErrorCase {
  std::string text;
  std::size_t line, column;
  std::string what;
};

TEST(CsvReaderTest, MalformedInputNamesLineAndColumn) {
  const ErrorCase cases[] = {
      {"a,b\nc,d\"e\n", 2, 2, "a quote inside a field that does not start with one"},
      {"a,\"b\"c\n", 1, 2, "text after the closing quote"},
      {"a\n\"b\nc,d\n", 2, 1, "the quoted field is never closed"},
      {"a,b\rc\n", 1, 2, "a carriage return without a line feed"},
      {"a\n\rb\n", 2, 1, "a carriage return without a line feed"},
      {"\"x\ny\",\"z\"\"\"q\n", 2, 2, "text after the closing quote"},
  };
  for (const ErrorCase& c : cases) {
    for (const std::size_t chunk : {std::size_t{1}, std::string::npos}) {
      try {
        ReadAll(c.text, ',', chunk);
        // The checks sit in the catch block, so without this a text read with no error would pass.
        ADD_FAILURE() << "no error for " << c.text;
      } catch (const CsvError& error) {
        EXPECT_EQ(error.line, c.line) << c.text;
        EXPECT_EQ(error.column, c.column) << c.text;
        EXPECT_EQ(error.what(), c.what) << c.text;
      }
    }
  }
}

TEST(CsvWriterTest, QuotesOnlyWhatMustBeQuoted) {
  struct Case {
    std::string field;
    char delimiter;
    std::string written;
  };
  // The same 12,5 is quoted or bare depending on the delimiter, while blanks and an empty field
  // stay bare.
  const Case cases[] = {
      {"12,5", ';', "12,5"},         {"12,5", ',', "\"12,5\""},
      {"a;b", ';', "\"a;b\""},       {"say \"hi\"", ',', "\"say \"\"hi\"\"\""},
      {"two\nlines", ',', "\"two\nlines\""}, {"cr\r", ',', "\"cr\r\""},
      {"", ',', ""},                 {" padded ", ',', " padded "},
  };
  for (const Case& c : cases) {
    std::string text;
    // Each field is written twice, to a plain string and through an OutputBuffer, and both must
    // give the same bytes.
    coolcalc::AppendCsvField(text, c.field, c.delimiter);
    EXPECT_EQ(text, c.written) << c.field;
    coolcalc::StringOutput sink;
    {
      coolcalc::OutputBuffer buffer(sink);
      coolcalc::AppendCsvField(buffer, c.field, c.delimiter);
      buffer.Flush();
    }
    EXPECT_EQ(sink.text, c.written) << c.field;
  }
}

// Short appends are copied in fixed-size moves that overlap (io.h's CopyBytes):
// texts of every length around those sizes, one after another, come out whole
// and in order, through the output buffer and as the reader's fields.
TEST(CsvWriterTest, AppendsOfEverySizeAreWrittenWhole) {
  std::string expected, line;
  coolcalc::StringOutput sink;
  {
    coolcalc::OutputBuffer buffer(sink);
    for (std::size_t size = 0; size <= 40; ++size) {
      std::string text;
      // The first letter moves on with the size: size 3 gives def and size 4 gives efgh. Bytes
      // left over from the neighbouring text, or copied to the wrong place, therefore show up as
      // wrong letters.
      for (std::size_t i = 0; i < size; ++i)
        text.push_back(static_cast<char>('a' + (size + i) % 26));
      buffer.Append(text);
      buffer.Append('|');
      expected += text + "|";
      line += text + (size < 40 ? "," : "\n");
    }
    buffer.Flush();
  }
  EXPECT_EQ(sink.text, expected);
  const Records records = ReadAll(line, ',', 7);
  ASSERT_EQ(records.size(), 1u);
  // Sizes 0 to 40 make 41 fields, the first of them empty.
  ASSERT_EQ(records[0].size(), 41u);
  for (std::size_t size = 0; size <= 40; ++size) EXPECT_EQ(records[0][size].size(), size);
  // The loop above compares lengths only; this compares the contents from reads of seven bytes
  // with those from a single read.
  EXPECT_EQ(ReadAll(line, ',', line.size()), records);
}

// The test reads words of eight bytes: a special byte is found at every place of
// fields of every length around the word size, beside neighbours that a carry or
// borrow between bytes could make look special (0x00, 0x01, bytes one off the
// specials, bytes with the top bit set), and nowhere else.
TEST(CsvWriterTest, NeedsQuotesFindsEverySpecialByteAtEveryPlace) {
  // Most fillers sit one beside a special byte: + and - around the comma, ! and # around the
  // quote, : and < around the semicolon, 0x0B just above the line feed and 0x0C just below the
  // carriage return.
  const char fillers[] = {'a', '\0', '\x01', '\x80', '\xFF', '+', '-', '!', '#', '\x0B', '\x0C', ':', '<'};
  for (const char delimiter : {',', ';', '\t'}) {
    const char specials[] = {delimiter, '"', '\n', '\r'};
    for (std::size_t size = 0; size <= 24; ++size) {
      for (const char filler : fillers) {
        const std::string plain(size, filler);
        // The filler alone must need no quotes, or the checks below would prove nothing about the
        // special byte put in.
        EXPECT_FALSE(coolcalc::NeedsQuotes(plain, delimiter))
            << "size " << size << ", filler " << int(filler);
        for (std::size_t at = 0; at < size; ++at) {
          for (const char special : specials) {
            std::string field = plain;
            field[at] = special;
            EXPECT_TRUE(coolcalc::NeedsQuotes(field, delimiter))
                << "size " << size << ", at " << at << ", byte " << int(special);
          }
        }
      }
    }
  }
  // A view into a longer text: the bytes past its end are not its own.
  const std::string text = "abc,";
  // The view is abc, with the comma right behind it in memory; the next view, bc and the comma,
  // does own it.
  EXPECT_FALSE(coolcalc::NeedsQuotes(std::string_view(text).substr(0, 3), ','));
  EXPECT_TRUE(coolcalc::NeedsQuotes(std::string_view(text).substr(1, 3), ','));
}

TEST(CsvWriterTest, WhatIsWrittenReadsBackTheSame) {
  const std::vector<std::string> fields = {"plain", "a,b", "\"", "x\r\ny", "", "\"\"q\"", "\n"};
  std::string line;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    coolcalc::AppendCsvField(line, fields[i], ',');
  }
  // Two of the fields hold line breaks, yet all seven must come back as one record.
  EXPECT_EQ(ReadAll(line + "\r\n", ',', 1), Records{fields});
}

TEST(CsvDelimiterTest, TheHeaderTellsTheSeparator) {
  struct Case {
    const char* name;
    std::string text;
    char delimiter;
    std::size_t line;
  };
  const Case cases[] = {
      {"comma", "power,drop,group\n1;2;3\n", ',', 1},
      {"semicolon", "power;drop;group\n1,5;2;3\n", ';', 1},
      {"tab", "id\tpower\tdrop\tgroup\r\n", '\t', 1},
      {"the most names win", "power,x;drop;group\n", ';', 1},
      {"commas inside quotes", "\"a,b\";power;\"drop\";group\n", ';', 1},
      {"semicolons inside quotes", "\"a;b\",power,drop,group\n", ',', 1},
      {"a quoted line break", "\"a\nb\"\tpower\tgroup\n", '\t', 1},
      {"a tie goes to the comma", "power;drop,group\n", ',', 1},
      {"one name is enough to tell", "group;x\n", ';', 1},
      {"after a mark and empty lines", "\xEF\xBB\xBF\r\n\npower;drop\n", ';', 3},
      {"none of the names", "a|b|c\npower,drop,group\n", 0, 1},
      {"names in other case", "Power;Drop;Group\n", 0, 1},
      {"no record", "\xEF\xBB\xBF\n\r\n\n", 0, 0},
      {"empty", "", 0, 0},
  };
  const std::string_view names[] = {"power", "drop", "group"};
  for (const Case& c : cases) {
    const coolcalc::FoundDelimiter found = coolcalc::FindDelimiter(c.text, names);
    EXPECT_EQ(found.delimiter, c.delimiter) << c.name;
    EXPECT_EQ(found.line, c.line) << c.name;
  }
}

// The first record is read whole, however the input comes, and the prefixed input
// gives back every byte in order.
TEST(CsvDelimiterTest, FirstRecordAndTheRestWhateverTheReadSizes) {
  const std::string text = "\n\"a;\nb\"\"\n\";power\r\n1;2\n" + std::string(100000, 'x') + "\n";
  for (const std::size_t chunk : {std::size_t{1}, std::size_t{3}, std::string::npos}) {
    StringInput input(text, chunk);
    std::string head = coolcalc::ReadFirstRecord(input);
    // The head may run past the first record, as a read can bring in more, so only its least size
    // is fixed; the next check wants it to be an exact start of the text.
    ASSERT_GE(head.size(), std::string_view("\n\"a;\nb\"\"\n\";power\r\n").size()) << chunk;
    EXPECT_EQ(text.compare(0, head.size(), head), 0);
    coolcalc::PrefixedInput whole(std::move(head), input);
    CsvReader reader(whole, ';');
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Field(0), "a;\nb\"\n");
    EXPECT_EQ(reader.Line(), 2u);
    ASSERT_TRUE(reader.Next());
    EXPECT_EQ(reader.Field(1), "2");
    ASSERT_TRUE(reader.Next());
    // This row is far longer than the header and ends the text, so it shows that the input goes on
    // after the head with nothing lost or repeated.
    EXPECT_EQ(reader.Field(0).size(), 100000u);
    EXPECT_FALSE(reader.Next());
  }
}

}  // namespace
