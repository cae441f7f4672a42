#include "window/calculator_form.h"

#include <algorithm>

#include "cooling/group_table.h"
#include "numeric/format_number.h"
#include "numeric/read_number.h"
#include "platform/fault.h"

namespace window {

const char* const kRowCaptions[5] = {
    "Поток воды через двигатель", "Время двигателя", "Коэффициент kl=",
    "Коэффициент kn=", "Коэффициент kx=",
};

void FormSink::ShowGroupLabel(const std::string& text) {
  controls_.Label3->setText(QString::fromStdString(text));
}

void FormSink::ShowActualPower(const std::string& text) {
  controls_.LabeledEdit3->setText(QString::fromStdString(text));
}

void FormSink::ShowResult(int row, const std::string& text) {
  controls_.StringGrid1->SetCell(1, row, QString::fromStdString(text));
}

CalculatorForm::CalculatorForm(const FormSettings& settings, QWidget* parent)
    : platform::Form(parent), Model{}, constants_(settings.constants), sink_(*this) {
  setObjectName(settings.object_name);
  setupUi(this);
  setWindowTitle(settings.caption);
  SetOuterGeometry(QRect(92, 108, 735, 375));
  SpinEdit3->SetAccessibleName(QStringLiteral("Группа"));
  StringGrid1->setAccessibleName(QStringLiteral("Результаты расчета"));
  StringGrid1->setCurrentCell(1, 1);
  BitBtn1->setFocus();
}

int CalculatorForm::SelectedGroup() const {
  return std::clamp(SpinEdit3->value(), 1, cooling::GroupCount);
}

void CalculatorForm::Recalculate() { Model.Recalculate(SelectedGroup(), sink_); }

void CalculatorForm::FormActivate() {
  platform::Guard(this, [this] {
    Model.ResetToDefaults(constants_);
    LabeledEdit1->setText(QString::fromStdString(numeric::FormatNumber(Model.PowerActual)));
    LabeledEdit2->setText(QString::fromStdString(numeric::FormatNumber(Model.TempDrop)));
    for (int row = 1; row <= 5; ++row) {
      StringGrid1->SetCell(0, row, QString::fromUtf8(kRowCaptions[row - 1]));
    }
    Recalculate();
  });
}

void CalculatorForm::Button1Click() {
  platform::Guard(this, [this] {
    Model.PowerNominal = numeric::ReadNumber(LabeledEdit1->text().toStdString());
    Model.TempDrop = numeric::ReadNumber(LabeledEdit2->text().toStdString());
    Recalculate();
  });
}

void CalculatorForm::SpinEdit3Change() {
  platform::Guard(this, [this] { Recalculate(); });
}

}  // namespace window
