// TQuelForm: the second-circuit calculator's window, QuelForm (the window of
// the water-circuit calculator with the second circuit's constants and the
// caption "2").
#pragma once

#include "cooling/circuits/second_circuit.h"
#include "win32/window/calculator_form.h"

class TQuelForm : public win32::CalculatorForm {
 public:
  TQuelForm() : CalculatorForm({L"TQuelForm", L"2", cooling::kSecondCircuit, L"tarlapp"}) {}
};
