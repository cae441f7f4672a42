// GroupsForm: the "Все группы" window. All six load groups side by side as the
// calculator window would show each of them with the inputs it last read, and a
// chart of the flow and of kn under the table. A window of its own beside the
// calculator window (not a platform::Form, so coming back to the calculator never
// counts as a new activation), created on first request and deleted on closing.
//
// GroupsTable (a QTableView): row g is group g+1, headed with its caption
// ("50 % Группа № 1"); column 0 is the actual power, columns 1..5 the result
// rows, headed with LabeledEdit3's caption and the grid's row captions. The
// selected group's row is bold. A faulting group shows the texts published
// before the fault, the error box's text in its first missing cell, nothing after.
// It follows the calculator window's ModelChanged() live.
//
// Ctrl+C and "Копировать" copy the selected cells as tab-separated rows,
// "Копировать всё" the whole table with its headings ("Группа" in the corner),
// Ctrl+S and "Сохранить отчёт…" write the report as the calculator window does.
// Escape closes the window; the calculator window is then active again with the
// focus where it was.
#pragma once

#include <QAbstractTableModel>
#include <QWidget>

#include "window/all_groups.h"

class QTableView;

namespace window {

class CalculatorForm;
class GroupsChart;

// The table's model: the six groups' texts and headings.
class GroupsTableModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  GroupsTableModel(QStringList column_headings, QObject* parent);

  void SetGroups(const AllGroups& groups, int selected_group);
  const AllGroups& groups() const { return groups_; }

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

 private:
  QStringList column_headings_;
  AllGroups groups_;
  int selected_ = 0;  // row of the selected group
};

class GroupsForm : public QWidget {
  Q_OBJECT

 public:
  explicit GroupsForm(CalculatorForm& calculator);

  QTableView* table() const { return table_; }
  GroupsChart* chart() const { return chart_; }
  const AllGroups& groups() const { return model_->groups(); }

  // The selected cells as tab-separated rows; the whole table with headings.
  QString SelectedText() const;
  QString AllText() const;

 public slots:
  // Recomputes the six groups from the calculator window's model.
  void Refresh();

 protected:
  // Closing the active window hands the focus back to the calculator window.
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  static constexpr int kMargin = 8;

  void FitTable();
  void FitTableHeight();
  // The width that shows every column and the row captions whole.
  int TableWidth() const;

  CalculatorForm& calculator_;
  GroupsTableModel* model_;
  QTableView* table_;
  GroupsChart* chart_;
};

// "Группа", the actual power's caption, then the five row captions.
QStringList GroupsHeadings(const CalculatorForm& calculator);

}  // namespace window
