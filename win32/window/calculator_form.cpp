/*
 * Runs the calculator window: the constructor builds the controls, binds their events and installs
 * the shortcut keys, and the handlers move text from the edits into the model and recalculate. The
 * model publishes its results back through the form's own ResultSink overrides, which write them
 * into the label, the edit and the grid. Recalculate ends by telling the observers, whether it
 * succeeded or threw. The event handlers and the two commands run their work inside Guard, while
 * Recalculate itself lets exceptions pass to its caller.
 */
#include "win32/window/calculator_form.h"

#include <algorithm>

#include "cooling/group_table.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "win32/platform/application.h"
#include "win32/platform/control_ids.h"
#include "win32/platform/fault.h"
#include "win32/window/calculator_layout.h"
#include "win32/window/groups_form.h"
#include "win32/window/report_saving.h"
#include "win32/window/window_commands.h"

namespace win32 {

CalculatorForm::CalculatorForm(const CalculatorSettings& settings)
    : Form({settings.class_name, settings.caption, kCalculatorLayout.outer}),
      Model{},
      constants_(settings.constants),
      program_(settings.program) {
  // An empty program name falls back to the application title, lowercased in place.
  if (program_.empty()) {
    program_ = Application::Title();
    CharLowerBuffW(program_.data(), static_cast<DWORD>(program_.size()));
  }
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
  for (Control* control :
       std::initializer_list<Control*>{&BitBtn1, &Button1, &LabeledEdit1, &LabeledEdit2,
                                       &StringGrid1, &Label3, &SpinEdit3, &LabeledEdit3}) {
    AddControl(*control);
  }
  StringGrid1.SetCurrentCell(1, 1);

  static constexpr Handler<CalculatorForm> kHandlers[] = {
      {"FormActivate", &CalculatorForm::FormActivate},
      {"Button1Click", &CalculatorForm::Button1Click},
      {"SpinEdit3Change", &CalculatorForm::SpinEdit3Change},
  };
  // Each slot pairs a control and event name with the address of the callback to fill; the empty
  // control name stands for the form itself.
  const EventSlot slots[] = {
      {"", "OnActivate", &on_activate},
      {"Button1", "OnClick", &Button1.on_click},
      {"SpinEdit3", "OnChange", &SpinEdit3.on_change},
  };
  BindByName<CalculatorForm>(*this, kCalculatorEvents, kHandlers, slots);
  // Enter in either input runs "Расчет".
  LabeledEdit1.on_enter = LabeledEdit2.on_enter = [this] { Button1Click(); };
  SetInitialFocus(BitBtn1.hwnd());

  // Both commands sit in the grid's context menu; their keys work anywhere in
  // the window.
  StringGrid1.AddMenuCommands({
      {L"Все группы…", L"Ctrl+G", [this] { ShowAllGroups(); }},
      {L"Сохранить отчёт…", L"Ctrl+S", [this] { SaveReport(); }},
  });
  ACCEL keys[] = {
      {FVIRTKEY | FCONTROL, 'G', static_cast<WORD>(kAllGroupsCommand)},
      {FVIRTKEY | FCONTROL, 'S', static_cast<WORD>(kSaveReportCommand)},
  };
  keys_ = CreateAcceleratorTableW(keys, static_cast<int>(std::size(keys)));
  SetWindowAccelerators(hwnd(), keys_);
}

CalculatorForm::~CalculatorForm() {
  // The groups window was built on a reference to this form, so it goes first, while the controls
  // and the observer list still exist. The key table is detached from the window before it is
  // destroyed.
  groups_form_.reset();
  SetWindowAccelerators(hwnd(), nullptr);
  if (keys_) DestroyAcceleratorTable(keys_);
}

int CalculatorForm::SelectedGroup() const {
  return std::clamp(SpinEdit3.Value(), 1, cooling::GroupCount);
}

// The GridUpdate lives only inside the try block, so it has ended before the observers run on
// either path. The rethrow leaves the reporting to the caller's Guard.
void CalculatorForm::Recalculate() {
  try {
    const GridUpdate update(StringGrid1);  // the new values repainted together
    Model.Recalculate(SelectedGroup(), *this);
  } catch (...) {
    NotifyModelChanged();
    throw;
  }
  NotifyModelChanged();
}

int CalculatorForm::AddModelObserver(std::function<void()> observer) {
  const int key = next_observer_++;
  observers_.emplace_back(key, std::move(observer));
  return key;
}

void CalculatorForm::RemoveModelObserver(int key) {
  std::erase_if(observers_, [key](const auto& each) { return each.first == key; });
}

void CalculatorForm::NotifyModelChanged() {
  // A copy: an observer may remove itself.
  const auto observers = observers_;
  // Observers added or removed during this round count from the next one. Each call has its own
  // Guard, so that a fault in one does not stop the rest.
  for (const auto& [key, observer] : observers) {
    if (observer) Guard(hwnd(), observer);
  }
}

GroupsForm* CalculatorForm::groupsForm() const {
  // The object can outlast its window, and then its null handle marks it as closed.
  return groups_form_ && groups_form_->hwnd() ? groups_form_.get() : nullptr;
}

void CalculatorForm::ShowAllGroups() {
  Guard(hwnd(), [this] {
    if (groupsForm()) {
      groups_form_->Raise();
      return;
    }
    // Destroys the object of a closed window before the new one is built; assignment alone would
    // do so only afterwards.
    groups_form_.reset();
    groups_form_ = std::make_unique<GroupsForm>(*this);
  });
}

void CalculatorForm::SaveReport(HWND owner) {
  Guard(hwnd(), [&] { SaveReportOf(*this, owner ? owner : hwnd()); });
}

bool CalculatorForm::OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) {
  // A zero lparam marks a menu or accelerator command; a control's notification carries its window
  // handle there.
  if (message == WM_COMMAND && lparam == 0) {
    if (LOWORD(wparam) == kAllGroupsCommand) {
      ShowAllGroups();
      *result = 0;
      return true;
    }
    if (LOWORD(wparam) == kSaveReportCommand) {
      SaveReport();
      *result = 0;
      return true;
    }
  }
  if (message == WM_SETTINGCHANGE) {
    // The separator is read again first; then every number text is written anew.
    SettingChanged(lparam);
    const auto* area = reinterpret_cast<const wchar_t*>(lparam);
    // The lparam may be null or name another settings area. The numbers stay as they are, so the
    // observers are told without a recalculation.
    if (area && lstrcmpiW(area, L"intl") == 0) NotifyModelChanged();
    *result = DefWindowProcW(hwnd(), message, wparam, lparam);
    return true;
  }
  return false;
}

void CalculatorForm::ShowGroupLabel(std::string_view text) { Label3.SetText(Widen(text)); }

void CalculatorForm::ShowActualPower(std::string_view text) { LabeledEdit3.SetText(Widen(text)); }

void CalculatorForm::ShowResult(int row, std::string_view text) {
  // Column 0 holds the row captions, so results go to column 1.
  StringGrid1.SetCell(1, row, Widen(text));
}

void CalculatorForm::FormActivate() {
  Guard(hwnd(), [this] {
    Model.ResetToDefaults(constants_);
    LabeledEdit1.SetText(Widen(numeric::FormatNumber(Model.PowerActual)));
    LabeledEdit2.SetText(Widen(numeric::FormatNumber(Model.TempDrop)));
    read_power_ = LabeledEdit1.Text();
    read_drop_ = LabeledEdit2.Text();
    for (int row = 1; row <= 5; ++row) StringGrid1.SetCell(0, row, kRowCaptions[row - 1]);
    Recalculate();
  });
}

void CalculatorForm::Button1Click() {
  Guard(hwnd(), [this] {
    // The text is fetched once, so the copy remembered is the very one that was parsed; it is
    // stored only after ReadNumber returned without throwing.
    const std::wstring power = LabeledEdit1.Text();
    Model.PowerNominal = numeric::ReadNumber(Narrow(power));
    read_power_ = power;
    try {
      const std::wstring drop = LabeledEdit2.Text();
      Model.TempDrop = numeric::ReadNumber(Narrow(drop));
      read_drop_ = drop;
    } catch (...) {
      NotifyModelChanged();  // the power was read all the same
      throw;
    }
    Recalculate();
  });
}

void CalculatorForm::SpinEdit3Change() {
  Guard(hwnd(), [this] { Recalculate(); });
}

}  // namespace win32
