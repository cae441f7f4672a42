// TQuelForm: the second-circuit calculator's window, QuelForm.
#pragma once

#include "window/calculator_form.h"

class TQuelForm : public window::CalculatorForm {
  Q_OBJECT

 public:
  explicit TQuelForm(QWidget* parent = nullptr);
};
