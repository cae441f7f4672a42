// TQuelForm: the bare calculator window, QuelForm. Its two handlers call the
// calculation routine, which does nothing: it reads nothing, changes nothing and
// shows nothing.
#pragma once

#include "platform/form.h"
#include "ui_quel_form.h"

class TQuelForm : public platform::Form, public Ui::QuelFormLayout {
  Q_OBJECT

 public:
  explicit TQuelForm(QWidget* parent = nullptr);

 public slots:
  void FormActivate();
  void Button1Click();

 private:
  void Calculate();
};
