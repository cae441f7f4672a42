/*
 * Sets up the bare window with its fixed outer geometry and first focus, and runs the empty
 * calculation through platform::Guard.
 */
#include "quel_form.h"

#include "platform/fault.h"

TQuelForm::TQuelForm(QWidget* parent) : platform::Form(parent) {
  setupUi(this);
  SetOuterGeometry(QRect(211, 129, 472, 375));
  BitBtn1->setFocus();
}

void TQuelForm::FormActivate() {
  platform::Guard(this, [this] { Calculate(); });
}

void TQuelForm::Button1Click() {
  platform::Guard(this, [this] { Calculate(); });
}

void TQuelForm::Calculate() {}
