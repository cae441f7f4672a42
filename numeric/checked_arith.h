// Arithmetic with explicit fault detection, independent of the floating-point
// environment and of optimisation flags.
//
//   Divide(1, 0)  throws DivisionByZero;  Divide(0, 0) throws InvalidOperation;
//   Divide(3, 4)  == 0.75L, evaluated in long double.
//   StoreDouble(1e400L) throws Overflow;  StoreDouble(1e-400L) == 0.0 (silent underflow).
#pragma once

#include <cmath>

#include "numeric/fault.h"

namespace numeric {

// a / b in extended precision. Operands are finite in every caller.
inline long double Divide(long double a, long double b) {
  if (b == 0.0L) {
    if (a == 0.0L || std::isnan(a)) throw InvalidOperation();
    throw DivisionByZero();
  }
  return a / b;
}

// Rounds an extended-precision result to the 64-bit field it is stored in.
inline double StoreDouble(long double value) {
  if (std::isnan(value)) throw InvalidOperation();
  const double stored = static_cast<double>(value);
  if (std::isinf(stored)) throw Overflow();
  return stored;
}

}  // namespace numeric
