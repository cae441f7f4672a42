/*
 * Turns the shared window::CalculatorForm into the second circuit's calculator purely through
 * constructor arguments.
 */
#include "tarl_form.h"

#include "cooling/circuits/second_circuit.h"

TQuelForm::TQuelForm(QWidget* parent)
    : window::CalculatorForm({QStringLiteral("QuelForm"), QStringLiteral("2"),
                              cooling::kSecondCircuit, QStringLiteral("tarlapp")},
                             parent) {}
