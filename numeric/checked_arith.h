// Arithmetic with explicit fault detection, the same on every processor.
//
//   Divide(1, 0)  throws DivisionByZero;  Divide(0, 0) throws InvalidOperation;
//   Divide(3, 4)  == Extended(0.75), evaluated in extended precision.
//   StoreDouble(Extended(1e300) * 1e300) throws Overflow;
//   StoreDouble(Extended(1e-300) * 1e-300) == 0.0 (silent underflow).
#pragma once

#include <cmath>

#include "numeric/extended.h"
#include "numeric/fault.h"

namespace numeric {

// a / b in extended precision. Operands are finite in every caller.
inline Extended Divide(Extended a, Extended b) {
  if (b.IsZero()) {
    if (a.IsZero() || a.IsNaN()) throw InvalidOperation();
    throw DivisionByZero();
  }
  return a / b;
}

// Rounds an extended-precision result to the 64-bit field it is stored in.
inline double StoreDouble(Extended value) {
  if (value.IsNaN()) throw InvalidOperation();
  const double stored = value.ToDouble();
  if (std::isinf(stored)) throw Overflow();
  return stored;
}

}  // namespace numeric
