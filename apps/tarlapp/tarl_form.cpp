#include "tarl_form.h"

#include "second_circuit.h"

TQuelForm::TQuelForm(QWidget* parent)
    : window::CalculatorForm({QStringLiteral("QuelForm"), QStringLiteral("2"), kSecondCircuit},
                             parent) {}
