// TQuelForm: the bare calculator's window, QuelForm: the two inputs, the close
// button and "Расчет", whose calculation routine does nothing. FormActivate and
// Button1Click both call it; it reads nothing, changes nothing, shows nothing.
#pragma once

#include "win32/platform/close_button.h"
#include "win32/platform/form.h"
#include "win32/platform/labeled_edit.h"
#include "win32/platform/push_button.h"

class TQuelForm : public win32::Form {
 public:
  TQuelForm();

  win32::CloseButton BitBtn1;
  win32::PushButton Button1;
  win32::LabeledEdit LabeledEdit1;
  win32::LabeledEdit LabeledEdit2;

  void FormActivate();
  void Button1Click();

 private:
  void Calculate();
};
