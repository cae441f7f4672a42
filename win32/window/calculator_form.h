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
//
// Ctrl+G anywhere in the window (and "Все группы…" in the grid's context menu)
// runs ShowAllGroups: the six groups side by side in a window of their own
// (groups_form.h), created on first request, raised when open. Ctrl+S (and
// "Сохранить отчёт…") runs SaveReport: the CSV report through the save dialog
// (report_saving.h). Both are also the commands kAllGroupsCommand and
// kSaveReportCommand (window_commands.h). The model observers are told after
// every recalculation (a faulted one too), after the inputs were read (the
// power alone too, when the drop then faults), and on a change of the regional
// settings ("intl"), whose separator changes every number text.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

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
  std::wstring program;  // L"brinapp": names the report files
};

class GroupsForm;

class CalculatorForm : public Form, private cooling::ResultSink {
 public:
  explicit CalculatorForm(const CalculatorSettings& settings);
  ~CalculatorForm() override;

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
  const std::wstring& program() const { return program_; }
  // The texts PowerNominal and TempDrop were last read from: the edits' texts at
  // that reading (the defaults' at the first activation).
  const std::wstring& readPowerText() const { return read_power_; }
  const std::wstring& readDropText() const { return read_drop_; }

  // Opens the "Все группы" window, or raises the open one.
  void ShowAllGroups();
  // The "Все группы" window while it is open, else null.
  GroupsForm* groupsForm() const;
  // Asks for a file and writes the report there; the dialog and a failure's box
  // are owned by `owner` (this window when null).
  void SaveReport(HWND owner = nullptr);

  // Observers of the model: each is called after every change of what the
  // window shows (above). Returns the observer's key for RemoveModelObserver.
  int AddModelObserver(std::function<void()> observer);
  void RemoveModelObserver(int key);

 protected:
  bool OnMessage(UINT message, WPARAM wparam, LPARAM lparam, LRESULT* result) override;

 private:
  void Recalculate();
  void NotifyModelChanged();
  void ShowGroupLabel(std::string_view text) override;
  void ShowActualPower(std::string_view text) override;
  void ShowResult(int row, std::string_view text) override;

  cooling::CoolingModel Model;
  cooling::CircuitConstants constants_;
  std::wstring program_;
  std::wstring read_power_, read_drop_;
  HACCEL keys_ = nullptr;
  std::vector<std::pair<int, std::function<void()>>> observers_;
  int next_observer_ = 1;
  std::unique_ptr<GroupsForm> groups_form_;  // last: gone before the rest
};

}  // namespace win32
