// The water circuit: a quarter of the actual power goes into the water,
// whose specific heat is 4.19.
#pragma once

#include "cooling/cooling_model.h"

inline constexpr cooling::CircuitConstants kWaterCircuit{0.25, 4.19};
