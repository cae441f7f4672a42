/*
 * Runs one object through the cooling model and keeps its texts, or its fault as text, in a
 * GroupRow. Typed inputs go through ReadInputs to the CalculateGroup that fills a new model; the
 * other one copies the caller's model. Both end in Run, where RowSink stores each text as the
 * model publishes it.
 */
#include "batch/row_calculation.h"

#include "cooling/group_table.h"
#include "numeric/fault.h"
#include "numeric/read_number.h"

namespace coolcalc {
namespace {

// Keeps each published text in its place in the row.
class RowSink : public cooling::ResultSink {
 public:
  explicit RowSink(GroupRow& row) : row_(row) {}
  void ShowGroupLabel(std::string_view text) override { Keep(0, text); }
  void ShowActualPower(std::string_view text) override { Keep(1, text); }
  // result_row has to be 1 to 5, which gives texts[2] to texts[6]; 0 would overwrite the actual
  // power.
  void ShowResult(int result_row, std::string_view text) override { Keep(1 + result_row, text); }

 private:
  void Keep(int index, std::string_view text) {
    row_.texts[static_cast<std::size_t>(index)].assign(text);
    // The last index plus one, not a count: an index skipped by the model would show whatever a
    // reused row held there.
    row_.published = index + 1;
  }
  GroupRow& row_;
};

// Runs the model for group into row.
void Run(cooling::CoolingModel& model, int group, GroupRow& row) {
  row.published = 0;
  row.fault.clear();
  RowSink sink(row);
  try {
    model.Recalculate(group, sink);
  } catch (const numeric::FloatFault& fault) {
    row.fault = FaultText(fault.what());
  }
}

}  // namespace

std::string FaultText(std::string_view what) {
  std::string text(what);
  // Without the cast, a UTF-8 byte is negative where char is signed and would get no period.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text.push_back('.');
  return text;
}

int ParseGroup(std::string_view text) {
  if (text == "all") return kAllGroups;
  if (text.size() == 1 && text[0] >= '1' && text[0] <= '0' + cooling::GroupCount) {
    return text[0] - '0';
  }
  return kNoGroup;
}

ObjectInputs ReadInputs(std::string_view power, std::string_view drop) {
  ObjectInputs inputs;
  try {
    // A failure here leaves drop unread, so the fault is the power's even when both texts are bad.
    inputs.power = numeric::ReadNumber(power);
    inputs.drop = numeric::ReadNumber(drop);
  } catch (const numeric::FloatFault& fault) {
    inputs.fault = FaultText(fault.what());
  } catch (const numeric::ConversionError& fault) {
    inputs.fault = FaultText(fault.what());
  }
  return inputs;
}

void CalculateGroup(const cooling::CircuitConstants& circuit, const ObjectInputs& inputs,
                    int group, GroupRow& row) {
  row.published = 0;
  row.fault.clear();
  if (!inputs.fault.empty()) {
    row.fault = inputs.fault;
    return;
  }
  cooling::CoolingModel model;
  model.ResetToDefaults(circuit);
  model.PowerNominal = inputs.power;
  model.TempDrop = inputs.drop;
  Run(model, group, row);
}

void CalculateGroup(const cooling::CoolingModel& model, int group, GroupRow& row) {
  cooling::CoolingModel copy = model;
  Run(copy, group, row);
}

}  // namespace coolcalc
