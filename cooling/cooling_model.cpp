/*
 * Loads a circuit's inputs, then turns a group number into stored fields and published texts. The
 * steps form a chain: GroupPercent feeds PowerActual, which feeds EngineFlow, which feeds
 * EngineTime and CoefKn. Reordering them would compute from values of the previous run.
 */
#include "cooling/cooling_model.h"

#include "cooling/group_table.h"
#include "numeric/checked_arith.h"
#include "numeric/format_number.h"

namespace cooling {

using numeric::Divide;
using numeric::FormatNumberText;
using numeric::StoreDouble;
using numeric::Extended;

void CoolingModel::ResetToDefaults(const CircuitConstants& constants) {
  HeatShare = constants.HeatShare;
  SpecificHeat = constants.SpecificHeat;
  TempDrop = 10;
  PowerNominal = 1000;
  PowerActual = 1000;
  TempHigh = 343;
  TempLow = 303;
}

void CoolingModel::Recalculate(int group, ResultSink& sink) {
  const std::string caption = GroupCaption(group);  // refuses a group outside the table
  sink.ShowGroupLabel(caption);

  GroupPercent = GroupPercentage(group);

  PowerActual = StoreDouble(Divide(static_cast<Extended>(GroupPercent) * PowerNominal, 100));
  sink.ShowActualPower(FormatNumberText(PowerActual));

  // Water defaults at full load: 0.25 * 1000 / 10 = 25.
  EngineFlow = StoreDouble(Divide(Extended{HeatShare} * PowerActual, TempDrop));
  sink.ShowResult(1, FormatNumberText(EngineFlow));

  EngineTime = StoreDouble(Divide(SpecificHeat, EngineFlow));
  sink.ShowResult(2, FormatNumberText(Extended{EngineTime} * 1000));

  CoefKl = StoreDouble(Divide(2, TempHigh));
  sink.ShowResult(3, FormatNumberText(CoefKl));

  // A zero EngineFlow or TempHigh has already faulted in an earlier division. Water, group 5: 41.9
  // / (343 * 25) is about 0.004886.
  CoefKn = StoreDouble(
      Divide(Extended{SpecificHeat} * TempDrop, Extended{TempHigh} * EngineFlow));
  sink.ShowResult(4, FormatNumberText(Extended{CoefKn} * 1000));

  CoefKx = StoreDouble(Divide(Extended{2} * TempLow, TempHigh));
  sink.ShowResult(5, FormatNumberText(CoefKx));
}

}  // namespace cooling
