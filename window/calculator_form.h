// CalculatorForm: the calculator window shared by the water-circuit and the
// second-circuit programs. Each program derives its named window class from it
// and gives its window name, caption and circuit constants.
//
// FormActivate (first activation): loads the defaults into the model, fills the
// two input edits (1000 and 10) and the grid's row captions, recalculates.
// Button1Click ("Расчет"): reads both edits with ReadNumber into PowerNominal and
// TempDrop, recalculates; the edits keep what was typed.
// SpinEdit3Change: recalculates for the group in SpinEdit3, kept within 1..6.
// A fault in any of them is shown in the error box; what was shown before it stays.
// Enter in LabeledEdit1 or LabeledEdit2 runs Button1Click.
//
// Beside the grid's copy commands its context menu offers "Все группы…" (Ctrl+G,
// ShowAllGroups: the six groups side by side in a window of their own, created on
// first request) and "Сохранить отчёт…" (Ctrl+S, SaveReport: the calculation
// report as PDF or CSV). ModelChanged() is emitted after every recalculation (a
// faulted one too), after inputs were read, and on a locale change, whose
// separator changes every number text.
#pragma once

#include <QPointer>
#include <QString>

#include "cooling/cooling_model.h"
#include "platform/form.h"
#include "ui_calculator_form.h"

namespace window {

class GroupsForm;

struct FormSettings {
  QString object_name;  // "BrinForm"
  QString caption;      // the window title
  cooling::CircuitConstants constants;
  QString program;      // "brinapp": names the report files
};

// Where the model publishes: Label3, LabeledEdit3 and column 1 of StringGrid1.
class FormSink : public cooling::ResultSink {
 public:
  explicit FormSink(Ui::CalculatorForm& controls) : controls_(controls) {}
  void ShowGroupLabel(std::string_view text) override;
  void ShowActualPower(std::string_view text) override;
  void ShowResult(int row, std::string_view text) override;

 private:
  Ui::CalculatorForm& controls_;
};

class CalculatorForm : public platform::Form, public Ui::CalculatorForm {
  Q_OBJECT

 public:
  explicit CalculatorForm(const FormSettings& settings, QWidget* parent = nullptr);

  // The window's model, for inspection.
  const cooling::CoolingModel& model() const { return Model; }
  // The group Recalculate uses: SpinEdit3's value kept within 1..6.
  int SelectedGroup() const;
  const QString& program() const { return program_; }
  // The texts PowerNominal and TempDrop were last read from: the edits' texts at
  // that reading (the defaults' at the first activation).
  const QString& readPowerText() const { return read_power_; }
  const QString& readDropText() const { return read_drop_; }
  // The "Все группы" window while it is open, else null.
  GroupsForm* groupsForm() const;

 signals:
  void ModelChanged();

 public slots:
  void FormActivate();
  void Button1Click();
  void SpinEdit3Change();
  // Opens the "Все группы" window, or raises the open one.
  void ShowAllGroups();
  // Asks for a file and writes the report there.
  void SaveReport();

 protected:
  void changeEvent(QEvent* event) override;

 private:
  void Recalculate();

  cooling::CoolingModel Model;
  cooling::CircuitConstants constants_;
  FormSink sink_;
  QString program_;
  QString read_power_, read_drop_;
  QPointer<GroupsForm> groups_form_;
};

// The row captions of StringGrid1, rows 1 to 5.
extern const char* const kRowCaptions[5];

}  // namespace window
