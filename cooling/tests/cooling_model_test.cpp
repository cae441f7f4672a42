/*
 * Runs the model against a sink that records each published text, then compares the whole
 * sequence, so a wrong order or an extra output fails as surely as a wrong number. Table tests
 * cover both circuits for the six groups. The others look at the stored fields, at negative input,
 * and at runs cut short by a floating point fault or a refused group.
 */
#include "cooling/cooling_model.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

#include "cooling/circuits/second_circuit.h"
#include "cooling/circuits/water_circuit.h"
#include "cooling/testdata/expected_groups.h"
#include "numeric/extended.h"
#include "numeric/fault.h"

namespace {

constexpr cooling::CircuitConstants kWater = cooling::kWaterCircuit;
constexpr cooling::CircuitConstants kSecond = cooling::kSecondCircuit;

// Records every published output, in order, as "label:", "power:", "rowN:".
class RecordingSink : public cooling::ResultSink {
 public:
  void ShowGroupLabel(std::string_view text) override {
    calls.push_back("label:" + std::string(text));
  }
  void ShowActualPower(std::string_view text) override {
    calls.push_back("power:" + std::string(text));
  }
  void ShowResult(int row, std::string_view text) override {
    calls.push_back("row" + std::to_string(row) + ":" + std::string(text));
  }
  std::vector<std::string> calls;
};

// Builds the full call list of a successful run in the form RecordingSink writes it: label, power,
// then rows 1 to 5, with row n taken from rows[n - 1].
std::vector<std::string> Expected(const cooling::testdata::ExpectedGroup& group) {
  std::vector<std::string> calls = {std::string("label:") + group.caption,
                                    std::string("power:") + group.actual_power};
  for (int row = 1; row <= 5; ++row) {
    calls.push_back("row" + std::to_string(row) + ":" + group.rows[row - 1]);
  }
  return calls;
}

// Every group of a circuit through a fresh model, in the order of publication.
void ExpectTable(const cooling::CircuitConstants& constants,
                 const cooling::testdata::ExpectedGroup (&groups)[cooling::GroupCount]) {
  for (int group = 1; group <= cooling::GroupCount; ++group) {
    // A new model and sink for each group keep one group's results and recorded calls out of the
    // next comparison.
    cooling::CoolingModel model;
    model.ResetToDefaults(constants);
    RecordingSink sink;
    model.Recalculate(group, sink);
    EXPECT_EQ(sink.calls, Expected(groups[group - 1])) << "group " << group;
  }
}

TEST(CoolingModelTest, StartsZeroedAndDefaultsLeaveResults) {
  cooling::CoolingModel model;
  EXPECT_EQ(model.HeatShare, 0.0);
  EXPECT_EQ(model.CoefKx, 0.0);
  EXPECT_EQ(model.GroupPercent, 0);
  // Arbitrary non-zero marks: they must still be there after ResetToDefaults, which a model left
  // at zero could not show.
  model.EngineFlow = 7;
  model.GroupPercent = 9;
  model.ResetToDefaults(kWater);
  EXPECT_EQ(model.HeatShare, 0.25);
  EXPECT_EQ(model.SpecificHeat, 4.19);
  EXPECT_EQ(model.TempDrop, 10);
  EXPECT_EQ(model.PowerNominal, 1000);
  EXPECT_EQ(model.PowerActual, 1000);
  EXPECT_EQ(model.TempHigh, 343);
  EXPECT_EQ(model.TempLow, 303);
  EXPECT_EQ(model.EngineFlow, 7);
  EXPECT_EQ(model.GroupPercent, 9);
}

TEST(CoolingModelTest, WaterCircuitTable) { ExpectTable(kWater, cooling::testdata::kWaterGroups); }

TEST(CoolingModelTest, SecondCircuitTable) {
  ExpectTable(kSecond, cooling::testdata::kSecondGroups);
}

TEST(CoolingModelTest, FieldsHoldUnscaledValues) {
  cooling::CoolingModel model;
  model.ResetToDefaults(kWater);
  RecordingSink sink;
  model.Recalculate(5, sink);
  EXPECT_EQ(model.GroupPercent, 100);
  EXPECT_EQ(model.EngineFlow, 25.0);
  // The expected values start from the same rounded double the model holds and are rounded to
  // double once, at the end, as the model does. That is why exact equality can be asked for here.
  const numeric::Extended specific_heat = 4.19;  // the double 4.19, widened
  EXPECT_EQ(model.EngineTime, (specific_heat / 25).ToDouble());
  EXPECT_EQ(model.CoefKn, ((specific_heat * 10) / (numeric::Extended(343) * 25)).ToDouble());
  // Index 5 is row 4, because the label and the power take the first two places.
  EXPECT_EQ(sink.calls[5], "row4:4.88629737609329");
}

TEST(CoolingModelTest, NegativeInputsAreAccepted) {
  cooling::CoolingModel model;
  model.ResetToDefaults(kWater);
  // The sign carries through the chain: 50 * -1000 / 100 = -500, then 0.25 * -500 / 10 = -12.5,
  // then 4.19 / -12.5 * 1000 = -335.2.
  model.PowerNominal = -1000;
  RecordingSink sink;
  model.Recalculate(1, sink);
  EXPECT_EQ(sink.calls[1], "power:-500");
  EXPECT_EQ(sink.calls[2], "row1:-12.5");
  EXPECT_EQ(sink.calls[3], "row2:-335.2");
}

// A fault ends the run: what was published stays, the faulting field keeps its
// previous value, no later step runs.
struct FaultCase {
  const char* name;
  double power_nominal;
  double temp_drop;
  const char* message;
  std::vector<std::string> published;
};

TEST(CoolingModelTest, FaultsStopAtTheirStep) {
  // The first two cases fault at EngineFlow: 125 / 0 is a division by zero, 0 / 0 is invalid. The
  // third stores a flow of 0 and faults on 4.19 / 0 at EngineTime. In the last, 4.19 / 1.2e-322 is
  // about 3.4e322, which extended precision can hold but a double cannot, so storing EngineTime
  // overflows and row 2 is not published.
  const FaultCase cases[] = {
      {"temperature drop 0", 1000, 0, "Floating point division by zero",
       {"label:50 % Группа № 1", "power:500"}},
      {"both inputs 0", 0, 0, "Invalid floating point operation",
       {"label:50 % Группа № 1", "power:0"}},
      {"nominal power 0", 0, 10, "Floating point division by zero",
       {"label:50 % Группа № 1", "power:0", "row1:0"}},
      {"flow a denormal", 1e-320, 10, "Floating point overflow",
       {"label:50 % Группа № 1", "power:4.99994433591342E-321",
        "row1:1.23516411460312E-322"}},
  };
  for (const FaultCase& c : cases) {
    SCOPED_TRACE(c.name);
    cooling::CoolingModel model;
    model.ResetToDefaults(kWater);
    RecordingSink warmup;
    // Without this run the result fields would be zero, and a field that kept its value would look
    // the same as one that was cleared.
    model.Recalculate(1, warmup);  // results of the defaults
    const cooling::CoolingModel before = model;

    model.PowerNominal = c.power_nominal;
    model.TempDrop = c.temp_drop;
    RecordingSink sink;
    try {
      model.Recalculate(1, sink);
      ADD_FAILURE() << "no fault";
    } catch (const numeric::FloatFault& fault) {
      EXPECT_STREQ(fault.what(), c.message);
    }
    EXPECT_EQ(sink.calls, c.published);
    // EngineFlow is not compared because the last two cases get past its step and do overwrite it.
    EXPECT_EQ(model.EngineTime, before.EngineTime);
    EXPECT_EQ(model.CoefKl, before.CoefKl);
    EXPECT_EQ(model.CoefKn, before.CoefKn);
    EXPECT_EQ(model.CoefKx, before.CoefKx);
  }
}

TEST(CoolingModelTest, NominalPowerZeroLeavesZeroFields) {
  cooling::CoolingModel model;
  model.ResetToDefaults(kWater);
  model.PowerNominal = 0;
  RecordingSink sink;
  EXPECT_THROW(model.Recalculate(1, sink), numeric::DivisionByZero);
  // ResetToDefaults set this to 1000, so 0 shows that the step before the fault was stored.
  EXPECT_EQ(model.PowerActual, 0.0);
  EXPECT_EQ(model.EngineFlow, 0.0);
}

TEST(CoolingModelTest, GroupOutsideTableIsRefusedBeforePublishing) {
  cooling::CoolingModel model;
  model.ResetToDefaults(kWater);
  RecordingSink sink;
  // 7 and 0 lie just past either end of the table. The caption lookup throws first, so
  // GroupPercent also stays at its initial 0.
  EXPECT_THROW(model.Recalculate(7, sink), std::out_of_range);
  EXPECT_THROW(model.Recalculate(0, sink), std::out_of_range);
  EXPECT_TRUE(sink.calls.empty());
  EXPECT_EQ(model.GroupPercent, 0);
}

}  // namespace
