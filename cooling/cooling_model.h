// The cooling model: inputs, circuit constants and results of one calculator
// window, and the recalculation that publishes them as text.
//
// Recalculate(group, sink) runs eight steps in order, each from the fields as they
// stand, publishing as it goes:
//   1 caption of the group            -> ShowGroupLabel
//   2 GroupPercent  = percentage of the group
//   3 PowerActual   = GroupPercent * PowerNominal / 100            -> ShowActualPower
//   4 EngineFlow    = HeatShare * PowerActual / TempDrop           -> ShowResult(1)
//   5 EngineTime    = SpecificHeat / EngineFlow                    -> ShowResult(2), x1000
//   6 CoefKl        = 2 / TempHigh                                 -> ShowResult(3)
//   7 CoefKn        = (SpecificHeat * TempDrop) / (TempHigh * EngineFlow)
//                                                                  -> ShowResult(4), x1000
//   8 CoefKx        = 2 * TempLow / TempHigh                       -> ShowResult(5)
// Expressions are evaluated in numeric::Extended (80-bit extended precision, the
// same on every processor), left to right as written, and rounded to double when
// stored. The x1000 display scaling multiplies the stored field in extended
// precision and is formatted unrounded.
// Faults (numeric::DivisionByZero, InvalidOperation, Overflow) end the run at the
// faulting step: its field keeps its old value and nothing more is published.
// Example: water circuit defaults, group 5: actual power "1000", row 4 "4.88629737609329".
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace cooling {

// The pair that tells one program's circuit from another's.
struct CircuitConstants {
  double HeatShare;
  double SpecificHeat;
};

// Receives the published outputs (UTF-8 texts). A text lives only for the call:
// a sink that keeps it copies it.
class ResultSink {
 public:
  virtual ~ResultSink() = default;
  virtual void ShowGroupLabel(std::string_view text) = 0;
  virtual void ShowActualPower(std::string_view text) = 0;
  // row is 1 to 5.
  virtual void ShowResult(int row, std::string_view text) = 0;
};

struct CoolingModel {
  double HeatShare{};
  double TempDrop{};
  double PowerNominal{};
  double PowerActual{};
  double EngineFlow{};
  double TempHigh{};
  double TempLow{};
  double SpecificHeat{};
  double EngineTime{};
  double CoefKl{};
  double CoefKn{};
  double CoefKx{};
  std::uint8_t GroupPercent{};

  // Loads the circuit constants and the default inputs; publishes nothing and
  // leaves the results and GroupPercent as they are.
  void ResetToDefaults(const CircuitConstants& constants);
  // group is 1 to 6; throws std::out_of_range (before publishing) otherwise.
  void Recalculate(int group, ResultSink& sink);
};

}  // namespace cooling
