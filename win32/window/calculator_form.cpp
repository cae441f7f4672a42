#include "win32/window/calculator_form.h"

#include <algorithm>

#include "cooling/group_table.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "win32/platform/control_ids.h"
#include "win32/platform/fault.h"
#include "win32/window/calculator_layout.h"

namespace win32 {

CalculatorForm::CalculatorForm(const CalculatorSettings& settings)
    : Form({settings.class_name, settings.caption, kCalculatorLayout.outer}),
      Model{},
      constants_(settings.constants) {
  const CalculatorLayout& layout = kCalculatorLayout;
  HWND form = hwnd();
  // Created in tab order; Label3 and the edits' labels take no focus.
  BitBtn1.Create(form, kBitBtn1, layout.close_button);
  Button1.Create(form, kButton1, layout.calculate_button, layout.calculate_caption);
  LabeledEdit1.Create(form, kLabeledEdit1, layout.power.bounds, layout.power.label,
                      layout.power.label_size);
  LabeledEdit2.Create(form, kLabeledEdit2, layout.drop.bounds, layout.drop.label,
                      layout.drop.label_size);
  StringGrid1.Create(form, kStringGrid1, layout.grid, GridSettings{});
  Label3.Create(form, kLabel3, layout.group_label, layout.group_label_caption);
  SpinEdit3.Create(form, kSpinEdit3, kSpinEdit3Buttons, layout.spin, 1, 6, 1);
  SpinEdit3.SetLabel(Label3.hwnd());  // a screen reader names the spin by the group text
  LabeledEdit3.Create(form, kLabeledEdit3, layout.actual_power.bounds, layout.actual_power.label,
                      layout.actual_power.label_size);
  for (Control* control : std::initializer_list<Control*>{
           &BitBtn1, &Button1, &LabeledEdit1, &LabeledEdit2, &StringGrid1, &Label3, &SpinEdit3,
           &LabeledEdit3}) {
    AddControl(*control);
  }
  StringGrid1.SetCurrentCell(1, 1);

  static constexpr Handler<CalculatorForm> kHandlers[] = {
      {"FormActivate", &CalculatorForm::FormActivate},
      {"Button1Click", &CalculatorForm::Button1Click},
      {"SpinEdit3Change", &CalculatorForm::SpinEdit3Change},
  };
  const EventSlot slots[] = {
      {"", "OnActivate", &on_activate},
      {"Button1", "OnClick", &Button1.on_click},
      {"SpinEdit3", "OnChange", &SpinEdit3.on_change},
  };
  BindByName<CalculatorForm>(*this, kCalculatorEvents, kHandlers, slots);
  // Enter in either input runs "Расчет".
  LabeledEdit1.on_enter = LabeledEdit2.on_enter = [this] { Button1Click(); };
  SetInitialFocus(BitBtn1.hwnd());
}

int CalculatorForm::SelectedGroup() const {
  return std::clamp(SpinEdit3.Value(), 1, cooling::GroupCount);
}

void CalculatorForm::Recalculate() { Model.Recalculate(SelectedGroup(), *this); }

void CalculatorForm::ShowGroupLabel(std::string_view text) { Label3.SetText(Widen(text)); }

void CalculatorForm::ShowActualPower(std::string_view text) { LabeledEdit3.SetText(Widen(text)); }

void CalculatorForm::ShowResult(int row, std::string_view text) {
  StringGrid1.SetCell(1, row, Widen(text));
}

void CalculatorForm::FormActivate() {
  Guard(hwnd(), [this] {
    Model.ResetToDefaults(constants_);
    LabeledEdit1.SetText(Widen(numeric::FormatNumber(Model.PowerActual)));
    LabeledEdit2.SetText(Widen(numeric::FormatNumber(Model.TempDrop)));
    for (int row = 1; row <= 5; ++row) StringGrid1.SetCell(0, row, kRowCaptions[row - 1]);
    Recalculate();
  });
}

void CalculatorForm::Button1Click() {
  Guard(hwnd(), [this] {
    Model.PowerNominal = numeric::ReadNumber(Narrow(LabeledEdit1.Text()));
    Model.TempDrop = numeric::ReadNumber(Narrow(LabeledEdit2.Text()));
    Recalculate();
  });
}

void CalculatorForm::SpinEdit3Change() {
  Guard(hwnd(), [this] { Recalculate(); });
}

}  // namespace win32
