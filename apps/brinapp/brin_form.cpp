/*
 * Hands the shared calculator window this program's names, caption and water-circuit constants,
 * and adds no behaviour here.
 */
#include "brin_form.h"

#include "cooling/circuits/water_circuit.h"

TBrinForm::TBrinForm(QWidget* parent)
    : window::CalculatorForm(
          {QStringLiteral("BrinForm"),
           QStringLiteral("Расчет системы охлаждения воды 25% "), cooling::kWaterCircuit,
           QStringLiteral("brinapp")},
          parent) {}
