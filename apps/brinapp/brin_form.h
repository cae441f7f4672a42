// TBrinForm: the water-circuit calculator's window, BrinForm.
#pragma once

#include "window/calculator_form.h"

class TBrinForm : public window::CalculatorForm {
  Q_OBJECT

 public:
  explicit TBrinForm(QWidget* parent = nullptr);
};
