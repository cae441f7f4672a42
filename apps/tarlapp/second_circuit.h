// The second circuit: a twentieth of the actual power goes into it, with a
// specific heat of 2.095.
#pragma once

#include "cooling/cooling_model.h"

inline constexpr cooling::CircuitConstants kSecondCircuit{0.05, 2.095};
