// CalculatorForm: the calculator window on the Windows API, shared by the
// water-circuit and the second-circuit programs. Each program derives its named
// window class from it (TBrinForm, TQuelForm) and gives its class name, caption
// and circuit constants.
//
// FormActivate (when the window first becomes the active form): loads the
// defaults into the model, fills the two input edits (1000 and 10) and the
// grid's row captions, recalculates.
// Button1Click ("Расчет"): reads both edits with ReadNumber into PowerNominal and
// TempDrop, recalculates; the edits keep what was typed. If the first reading
// faults nothing changes; if the second does, PowerNominal holds the new value
// and nothing is recalculated.
// SpinEdit3Change: recalculates for the group in SpinEdit3, kept within 1..6.
// A fault in any of them is shown in the error box; what was shown before it
// stays. Enter in LabeledEdit1 or LabeledEdit2 runs Button1Click.
// Every control has its fixed ID (control_ids.h); the handlers are bound to the
// events by name (calculator_layout.h).
#pragma once

#include <string>

#include "cooling/cooling_model.h"
#include "win32/platform/close_button.h"
#include "win32/platform/form.h"
#include "win32/platform/label.h"
#include "win32/platform/labeled_edit.h"
#include "win32/platform/push_button.h"
#include "win32/platform/spin_edit.h"
#include "win32/platform/string_grid.h"

namespace win32 {

struct CalculatorSettings {
  std::wstring class_name;  // L"TBrinForm"
  std::wstring caption;     // the title bar's text
  cooling::CircuitConstants constants;
};

class CalculatorForm : public Form, private cooling::ResultSink {
 public:
  explicit CalculatorForm(const CalculatorSettings& settings);

  // The controls, in the order the window declares them.
  CloseButton BitBtn1;
  PushButton Button1;
  LabeledEdit LabeledEdit1;
  LabeledEdit LabeledEdit2;
  StringGrid StringGrid1;
  Label Label3;
  SpinEdit SpinEdit3;
  LabeledEdit LabeledEdit3;

  void FormActivate();
  void Button1Click();
  void SpinEdit3Change();

  const cooling::CoolingModel& model() const { return Model; }
  // The group Recalculate uses: SpinEdit3's value kept within 1..6.
  int SelectedGroup() const;

 private:
  void Recalculate();
  void ShowGroupLabel(std::string_view text) override;
  void ShowActualPower(std::string_view text) override;
  void ShowResult(int row, std::string_view text) override;

  cooling::CoolingModel Model;
  cooling::CircuitConstants constants_;
};

}  // namespace win32
