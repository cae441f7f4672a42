// The second circuit (tarlapp): a twentieth of the actual power goes into it,
// with a specific heat of 2.095.
//   model.ResetToDefaults(cooling::kSecondCircuit);  // HeatShare 0.05, SpecificHeat 2.095
#pragma once

#include "cooling/cooling_model.h"

namespace cooling {

inline constexpr CircuitConstants kSecondCircuit{0.05, 2.095};

}  // namespace cooling
