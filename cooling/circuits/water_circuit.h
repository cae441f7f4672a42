// The water circuit (brinapp): a quarter of the actual power goes into the
// water, whose specific heat is 4.19.
//   model.ResetToDefaults(cooling::kWaterCircuit);  // HeatShare 0.25, SpecificHeat 4.19
#pragma once

#include "cooling/cooling_model.h"

namespace cooling {

inline constexpr CircuitConstants kWaterCircuit{0.25, 4.19};

}  // namespace cooling
