/*
 * Connects the window's controls to the cooling model: slots read the inputs and run the model,
 * and FormSink writes its texts into the controls. Numbers enter the model through FormActivate,
 * which loads the defaults, or Button1Click, which reads the edits; both end in Recalculate, as
 * SpinEdit3Change does. Recalculate emits ModelChanged and passes a fault on to the
 * platform::Guard of the slot that called it. The texts last read are kept beside the numbers, so
 * the two describe the same inputs.
 */
#include "window/calculator_form.h"

#include <QAction>
#include <QEvent>
#include <algorithm>

#include "cooling/group_table.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "platform/fault.h"
#include "window/groups_form.h"
#include "window/report_saving.h"

namespace window {

const char* const kRowCaptions[5] = {
    "Поток воды через двигатель", "Время двигателя", "Коэффициент kl=",
    "Коэффициент kn=", "Коэффициент kx=",
};

void FormSink::ShowGroupLabel(std::string_view text) {
  controls_.Label3->setText(QString::fromUtf8(text));
}

void FormSink::ShowActualPower(std::string_view text) {
  controls_.LabeledEdit3->setText(QString::fromUtf8(text));
}

void FormSink::ShowResult(int row, std::string_view text) {
  controls_.StringGrid1->SetCell(1, row, QString::fromUtf8(text));
}

CalculatorForm::CalculatorForm(const FormSettings& settings, QWidget* parent)
    : platform::Form(parent),
      Model{},
      constants_(settings.constants),
      sink_(*this),
      program_(settings.program) {
  setObjectName(settings.object_name);
  // sink_ already refers to the controls struct, but the pointers in it are set here, so nothing
  // may publish through it before this call.
  setupUi(this);
  setWindowTitle(settings.caption);
  SetOuterGeometry(QRect(92, 108, 735, 375));
  SpinEdit3->SetAccessibleName(QStringLiteral("Группа"));
  StringGrid1->setAccessibleName(QStringLiteral("Результаты расчета"));
  StringGrid1->SetColumnDescription(0, QStringLiteral("Величина"));
  StringGrid1->SetColumnDescription(1, QStringLiteral("Значение"));
  Label3->setBuddy(SpinEdit3);  // the group label names the spin button to a screen reader
  StringGrid1->setCurrentCell(1, 1);
  BitBtn1->setFocus();

  connect(LabeledEdit1, &QLineEdit::returnPressed, this, &CalculatorForm::Button1Click);
  connect(LabeledEdit2, &QLineEdit::returnPressed, this, &CalculatorForm::Button1Click);

  // Both commands sit in the grid's context menu; their shortcuts work anywhere
  // in the window.
  auto* all_groups = new QAction(QStringLiteral("Все группы…"), this);
  all_groups->setObjectName("AllGroupsAction");
  all_groups->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_G));
  all_groups->setShortcutContext(Qt::WindowShortcut);
  connect(all_groups, &QAction::triggered, this, &CalculatorForm::ShowAllGroups);
  auto* save_report = new QAction(QStringLiteral("Сохранить отчёт…"), this);
  save_report->setObjectName("SaveReportAction");
  save_report->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save_report->setShortcutContext(Qt::WindowShortcut);
  connect(save_report, &QAction::triggered, this, &CalculatorForm::SaveReport);
  StringGrid1->AddMenuActions({all_groups, save_report});
}

int CalculatorForm::SelectedGroup() const {
  // A spin value of 0 gives group 1, a value of 9 gives group 6.
  return std::clamp(SpinEdit3->value(), 1, cooling::GroupCount);
}

void CalculatorForm::Recalculate() {
  try {
    Model.Recalculate(SelectedGroup(), sink_);
  } catch (...) {
    // Listeners hear of a faulted run too, since the model may have changed before it stopped; the
    // rethrow still carries the fault to the slot's Guard.
    emit ModelChanged();
    throw;
  }
  emit ModelChanged();
}

void CalculatorForm::FormActivate() {
  platform::Guard(this, [this] {
    Model.ResetToDefaults(constants_);
    LabeledEdit1->setText(QString::fromStdString(numeric::FormatNumber(Model.PowerActual)));
    LabeledEdit2->setText(QString::fromStdString(numeric::FormatNumber(Model.TempDrop)));
    read_power_ = LabeledEdit1->text();
    read_drop_ = LabeledEdit2->text();
    for (int row = 1; row <= 5; ++row) {
      StringGrid1->SetCell(0, row, QString::fromUtf8(kRowCaptions[row - 1]));
    }
    Recalculate();
  });
}

void CalculatorForm::Button1Click() {
  platform::Guard(this, [this] {
    const QString power = LabeledEdit1->text();
    Model.PowerNominal = numeric::ReadNumber(power.toStdString());
    // Set after ReadNumber returns, so a rejected text leaves the old number paired with the old
    // text. With 1200 typed and an unreadable drop, the power becomes 1200 while TempDrop and
    // read_drop_ stay.
    read_power_ = power;
    try {
      const QString drop = LabeledEdit2->text();
      Model.TempDrop = numeric::ReadNumber(drop.toStdString());
      read_drop_ = drop;
    } catch (...) {
      emit ModelChanged();  // the power was read all the same
      throw;
    }
    Recalculate();
  });
}

// Runs on the numbers last read; text typed into the edits since then waits for Button1Click.
void CalculatorForm::SpinEdit3Change() {
  platform::Guard(this, [this] { Recalculate(); });
}

GroupsForm* CalculatorForm::groupsForm() const { return groups_form_; }

void CalculatorForm::ShowAllGroups() {
  // The groups window deletes itself on closing, which clears this QPointer, so the next request
  // builds a new one.
  if (!groups_form_) {
    groups_form_ = new GroupsForm(*this);
    groups_form_->show();
  }
  groups_form_->raise();
  groups_form_->activateWindow();
}

void CalculatorForm::SaveReport() { SaveReportOf(*this, this); }

void CalculatorForm::changeEvent(QEvent* event) {
  platform::Form::changeEvent(event);
  if (event->type() == QEvent::LocaleChange) emit ModelChanged();
}

}  // namespace window
