// TBrinForm: the water-circuit calculator's window, BrinForm.
#pragma once

#include "cooling/circuits/water_circuit.h"
#include "win32/window/calculator_form.h"

// Hands the shared calculator form its settings, the water circuit among them; all behaviour comes
// from that base.
class TBrinForm : public win32::CalculatorForm {
 public:
  TBrinForm()
      : CalculatorForm({L"TBrinForm", L"Расчет системы охлаждения воды 25% ",
                        cooling::kWaterCircuit, L"brinapp"}) {}
};
