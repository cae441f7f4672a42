/*
 * Checks the CSV text of a report, in both number conventions and with a fault in every row. A
 * model and the two input texts go through ReportTableOf and ReportCsv, and the result is split at
 * its CRLFs into a heading and six group rows, so that group n is line n. The decimal separator is
 * a setting that outlives a test: it must be set before the table is built, and the fixture puts
 * the point back afterwards.
 */
#include "batch/report_csv.h"

#include <gtest/gtest.h>

#include <string>

#include "cooling/circuits/water_circuit.h"
#include "numeric/format_number.h"

namespace {

// The headings for the group number and the fault are not among these captions, yet the report has
// them.
coolcalc::ReportCaptions Captions() {
  return {"Мощность объекта  КВТ номинал",
          "Перепад температуры на дизеле С",
          {"Группа", "Мощность объекта  КВТфакт", "Поток воды через двигатель", "Время двигателя",
           "Коэффициент kl=", "Коэффициент kn=", "Коэффициент kx="}};
}

// The drop is set after the reset so that the caller's value stands. A drop of 0 makes every group
// fail with a division by zero.
cooling::CoolingModel Model(double drop) {
  cooling::CoolingModel model{};
  model.ResetToDefaults(cooling::kWaterCircuit);
  model.TempDrop = drop;
  return model;
}

// The lines of a report, without their CRLF; "<no CRLF>" for a line without one.
std::vector<std::string> Lines(const std::string& csv) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < csv.size();) {
    const std::size_t end = csv.find("\r\n", at);
    // A single entry makes the check for seven lines fail in the tests.
    if (end == std::string::npos) return {"<no CRLF>"};
    lines.push_back(csv.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

class ReportCsvTest : public ::testing::Test {
 protected:
  // Runs even when an ASSERT has ended the test early.
  void TearDown() override { numeric::SetDecimalSeparator("."); }
};

TEST_F(ReportCsvTest, TheHeaderExampleInBothConventions) {
  struct Case {
    const char* separator;
    char delimiter;
    const char* heading;
    const char* group1;
    const char* group5;
  };
  const Case cases[] = {
      {".", ',',
       "Мощность объекта  КВТ номинал,Перепад температуры на дизеле С,Номер группы,Группа,"
       "Мощность объекта  КВТфакт,Поток воды через двигатель,Время двигателя,Коэффициент kl=,"
       "Коэффициент kn=,Коэффициент kx=,Ошибка",
       "1000,10,1,50 % Группа № 1,500,12.5,335.2,0.00583090379008746,9.77259475218659,"
       "1.7667638483965,",
       "1000,10,5,100 % Группа № 5,1000,25,167.6,0.00583090379008746,4.88629737609329,"
       "1.7667638483965,"},
      {",", ';',
       "Мощность объекта  КВТ номинал;Перепад температуры на дизеле С;Номер группы;Группа;"
       "Мощность объекта  КВТфакт;Поток воды через двигатель;Время двигателя;Коэффициент kl=;"
       "Коэффициент kn=;Коэффициент kx=;Ошибка",
       "1000;10;1;50 % Группа № 1;500;12,5;335,2;0,00583090379008746;9,77259475218659;"
       "1,7667638483965;",
       "1000;10;5;100 % Группа № 5;1000;25;167,6;0,00583090379008746;4,88629737609329;"
       "1,7667638483965;"},
  };
  for (const Case& c : cases) {
    numeric::SetDecimalSeparator(c.separator);
    // A decimal comma goes with a semicolon, so 12,5 needs no quotes.
    EXPECT_EQ(coolcalc::ReportDelimiter(numeric::DecimalSeparator()), c.delimiter);
    const auto lines = Lines(coolcalc::ReportCsv(
        coolcalc::ReportTableOf(Model(10), "1000", "10", Captions()), c.delimiter));
    ASSERT_EQ(lines.size(), 7u) << c.separator;
    EXPECT_EQ(lines[0], c.heading);
    EXPECT_EQ(lines[1], c.group1);
    EXPECT_EQ(lines[5], c.group5);
  }
}

TEST_F(ReportCsvTest, AFaultEndsEachRowAndInputsAreQuotedWhenTheyMustBe) {
  const auto lines = Lines(
      coolcalc::ReportCsv(coolcalc::ReportTableOf(Model(0), "1,5", "say \"0\"", Captions()), ','));
  ASSERT_EQ(lines.size(), 7u);
  // The input texts are written as given, not taken from the model: power reads "1,5" while the
  // group still shows 500. Caption and actual power are kept, and the five results after them are
  // empty.
  EXPECT_EQ(lines[1],
            "\"1,5\",\"say \"\"0\"\"\",1,50 % Группа № 1,500,,,,,,"
            "Floating point division by zero.");
  EXPECT_EQ(lines[6],
            "\"1,5\",\"say \"\"0\"\"\",6,40 % Группа № 6,400,,,,,,"
            "Floating point division by zero.");
}

}  // namespace
