/*
 * Shows the groups as a table with a chart below it and keeps both in step with the calculator
 * window. ModelChanged leads to Refresh, which computes the figures anew, stores them in
 * GroupsTableModel, hands the same figures to the chart and then fits the table to its texts. The
 * table has fixed sections and no vertical scroll bar, so its size depends wholly on FitTable and
 * FitTableHeight. The copy commands read the stored figures through CellText, as the table does,
 * so copied and shown texts agree.
 */
#include "window/groups_form.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHeaderView>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "window/calculator_form.h"
#include "window/groups_chart.h"
#include "window/report_saving.h"

namespace window {

// The corner heading comes first, so the heading of table column c is entry c + 1; data and
// headerData count on that shift.
QStringList GroupsHeadings(const CalculatorForm& calculator) {
  QStringList headings{QStringLiteral("Группа"), calculator.LabeledEdit3->labelText()};
  for (const char* caption : kRowCaptions) headings << QString::fromUtf8(caption);
  return headings;
}

GroupsTableModel::GroupsTableModel(QStringList column_headings, QObject* parent)
    : QAbstractTableModel(parent), column_headings_(std::move(column_headings)) {}

void GroupsTableModel::SetGroups(const AllGroups& groups, int selected_group) {
  groups_ = groups;
  selected_ = selected_group - 1;
  // The table keeps its shape, so change signals are enough, and unlike a model reset they leave
  // the user's selection alone. The headers need a signal of their own, because the captions and
  // the bold row may have changed.
  emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
  emit headerDataChanged(Qt::Vertical, 0, rowCount() - 1);
}

int GroupsTableModel::rowCount(const QModelIndex& parent) const {
  // Cells have no children: Qt expects 0 for a valid parent in a flat table.
  return parent.isValid() ? 0 : cooling::GroupCount;
}

int GroupsTableModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : kGroupColumns;
}

QVariant GroupsTableModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const GroupFigures& group = groups_[index.row()];
  switch (role) {
    case Qt::DisplayRole:
    case Qt::ToolTipRole:
      return CellText(group, index.column());
    case Qt::ForegroundRole:
      // The fault's text stands in the first column without a result. The test for an empty fault
      // matters before the first SetGroups, when column 0 already equals the size of an empty
      // list.
      if (index.column() == group.cells.size() && !group.fault.isEmpty()) {
        return QColor(180, 20, 20);
      }
      return {};
    case Qt::FontRole:
      if (index.row() == selected_) {
        QFont bold;
        bold.setBold(true);
        return bold;
      }
      return {};
    case Qt::AccessibleDescriptionRole:
      return column_headings_.value(index.column() + 1);
    default:
      return {};
  }
}

QVariant GroupsTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (orientation == Qt::Horizontal) {
    if (role == Qt::DisplayRole) return column_headings_.value(section + 1);
    return {};
  }
  if (section < 0 || section >= rowCount()) return {};
  if (role == Qt::DisplayRole) return groups_[section].caption;
  if (role == Qt::FontRole && section == selected_) {
    QFont bold;
    bold.setBold(true);
    return bold;
  }
  return {};
}

// The calculator window is the parent, so this window is destroyed with it at the latest;
// Qt::Window still makes it a window of its own.
GroupsForm::GroupsForm(CalculatorForm& calculator)
    : QWidget(&calculator, Qt::Window),
      calculator_(calculator),
      model_(new GroupsTableModel(GroupsHeadings(calculator), this)),
      table_(new QTableView(this)),
      chart_(new GroupsChart(this)) {
  setObjectName("GroupsForm");
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(QStringLiteral("Все группы — ") + calculator.windowTitle());
  setFont(calculator.font());

  table_->setObjectName("GroupsTable");
  table_->setModel(model_);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  table_->setWordWrap(false);
  table_->setTabKeyNavigation(false);
  table_->setAccessibleName(QStringLiteral("Все группы"));
  // TextWordWrap is not an alignment flag, hence fromInt. Without wrapping, headings would be cut
  // off, since FitTable allows them about half their width.
  table_->horizontalHeader()->setDefaultAlignment(
      Qt::Alignment::fromInt(Qt::AlignCenter | Qt::TextWordWrap));
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  table_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  table_->setSizeAdjustPolicy(QAbstractScrollArea::AdjustToContents);
  // The table's height counts the horizontal scroll bar while it is shown, so
  // no row ever hides behind it.
  table_->horizontalScrollBar()->installEventFilter(this);

  auto* copy = new QAction(QStringLiteral("Копировать"), table_);
  copy->setObjectName("CopyAction");
  copy->setShortcut(QKeySequence::Copy);
  // Ctrl+C works while the table itself has the focus, whereas the window-wide shortcuts below
  // work from the chart too.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(SelectedText()); });
  auto* copy_all = new QAction(QStringLiteral("Копировать всё"), table_);
  copy_all->setObjectName("CopyAllAction");
  connect(copy_all, &QAction::triggered, this,
          [this] { QApplication::clipboard()->setText(AllText()); });
  auto* separator = new QAction(table_);
  separator->setSeparator(true);
  auto* save = new QAction(QStringLiteral("Сохранить отчёт…"), this);
  save->setObjectName("SaveReportAction");
  save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
  save->setShortcutContext(Qt::WindowShortcut);
  connect(save, &QAction::triggered, this, [this] { SaveReportOf(calculator_, this); });
  addAction(save);
  // Escape closes the window: on a display without a window manager there is no
  // title bar to close it with.
  auto* close = new QAction(this);
  close->setObjectName("CloseAction");
  close->setShortcut(QKeySequence(Qt::Key_Escape));
  close->setShortcutContext(Qt::WindowShortcut);
  connect(close, &QAction::triggered, this, &QWidget::close);
  // This action is in no menu; adding it to the window is what makes its shortcut work.
  addAction(close);
  table_->addActions({copy, copy_all, separator, save});
  table_->setContextMenuPolicy(Qt::ActionsContextMenu);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
  layout->setSpacing(kMargin);
  layout->addWidget(table_);
  layout->addWidget(chart_, 1);

  connect(&calculator_, &CalculatorForm::ModelChanged, this, &GroupsForm::Refresh);
  // The first Refresh has to come before the sizing below, because TableWidth adds up the column
  // widths that it sets.
  Refresh();
  // As wide as the whole table (the view's own hint does not know its row
  // captions' width before it is shown), within the screen.
  QSize size = sizeHint().expandedTo(QSize(TableWidth() + 2 * kMargin, 0));
  const QScreen* screen = calculator.screen();
  if (screen) size = size.boundedTo(screen->availableGeometry().size());
  resize(size);

  // Beside the calculator window, kept on its screen.
  QPoint place = calculator.frameGeometry().topLeft() + QPoint(40, 40);
  if (screen) {
    const QRect room = screen->availableGeometry();
    // std::clamp needs its upper bound not below the lower one, which the inner max ensures. On a
    // screen from 0 to 1919 a window 900 wide may start at 0 to 1019; one 1920 wide would give -1,
    // so the bound becomes 0.
    place.setX(std::clamp(place.x(), room.left(), std::max(room.left(), room.right() - width())));
    place.setY(std::clamp(place.y(), room.top(), std::max(room.top(), room.bottom() - height())));
  }
  move(place);
}

void GroupsForm::closeEvent(QCloseEvent* event) {
  QWidget::closeEvent(event);
  // The base class runs first, so the event's final state is known here. A window closed while
  // inactive leaves the focus with whatever has it.
  if (event->isAccepted() && isActiveWindow() && calculator_.isVisible()) {
    calculator_.activateWindow();
  }
}

bool GroupsForm::eventFilter(QObject* watched, QEvent* event) {
  if (watched == table_->horizontalScrollBar() &&
      (event->type() == QEvent::Show || event->type() == QEvent::Hide)) {
    FitTableHeight();
  }
  // The event is only watched, so the scroll bar still receives it.
  return QWidget::eventFilter(watched, event);
}

int GroupsForm::TableWidth() const {
  return 2 * table_->frameWidth() + table_->verticalHeader()->sizeHint().width() +
         table_->horizontalHeader()->length();
}

void GroupsForm::Refresh() {
  model_->SetGroups(ComputeAllGroups(calculator_.model()), calculator_.SelectedGroup());
  chart_->SetGroups(model_->groups());
  FitTable();
}

// Every column as wide as its widest text (headings wrap at their blanks, in at
// most two lines), the table as tall as its six rows: no scroll bar at first.
void GroupsForm::FitTable() {
  // The selected row is drawn bold and any row can become it, so texts are measured in bold
  // throughout.
  QFont bold = table_->font();
  bold.setBold(true);
  const QFontMetrics metrics(table_->font());
  const QFontMetrics bold_metrics(bold);
  const int padding = metrics.height();
  for (int column = 0; column < kGroupColumns; ++column) {
    const QString heading = model_->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString();
    // The sample number sets a least width, and a heading gets half its length rounded up, as it
    // may take two lines: 201 pixels give 101.
    int width = std::max(metrics.horizontalAdvance(QStringLiteral("0.00000000000000000")),
                         (metrics.horizontalAdvance(heading) + 1) / 2);
    // A word is not broken when wrapping, so the longest one sets a limit too: a 120-pixel word in
    // a 200-pixel heading needs 120, not 100.
    for (const QString& word : heading.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
      width = std::max(width, metrics.horizontalAdvance(word));
    }
    for (int row = 0; row < cooling::GroupCount; ++row) {
      width = std::max(width, bold_metrics.horizontalAdvance(CellText(model_->groups()[row], column)));
    }
    width += padding;
    // Columns grow but do not shrink, so the table does not jump about as new figures arrive. A
    // long fault text widens its column for as long as the window is open.
    if (table_->columnWidth(column) < width) table_->setColumnWidth(column, width);
  }
  table_->horizontalHeader()->setFixedHeight(metrics.height() * 2 + padding / 2 + 2);
  const int row_height = metrics.height() + padding / 2;
  for (int row = 0; row < cooling::GroupCount; ++row) table_->setRowHeight(row, row_height);
  // Comes last, since it adds up the header and row heights set just above.
  FitTableHeight();
}

void GroupsForm::FitTableHeight() {
  const QScrollBar* bar = table_->horizontalScrollBar();
  // isVisibleTo also answers correctly before the window is shown, when isVisible would be false.
  // With a 42-pixel header, six rows of 24 and a 1-pixel frame the table is 188 high, and 203 with
  // a 15-pixel bar.
  const int bar_height = bar->isVisibleTo(table_) ? bar->sizeHint().height() : 0;
  table_->setFixedHeight(table_->horizontalHeader()->height() +
                         table_->verticalHeader()->length() + bar_height +
                         2 * table_->frameWidth());
}

namespace {

// Bounds of the selected cells.
bool SelectionBounds(const QTableView& table, int& top, int& left, int& bottom, int& right) {
  const QModelIndexList cells = table.selectionModel()->selectedIndexes();
  if (cells.isEmpty()) return false;
  // Starts beyond any real row or column, so the first cell sets all four bounds. An empty
  // selection has returned before this and leaves the arguments unset.
  top = left = 1 << 30;
  bottom = right = -1;
  for (const QModelIndex& cell : cells) {
    top = std::min(top, cell.row());
    bottom = std::max(bottom, cell.row());
    left = std::min(left, cell.column());
    right = std::max(right, cell.column());
  }
  return true;
}

}  // namespace

QString GroupsForm::SelectedText() const {
  int top, left, bottom, right;
  // ContiguousSelection keeps the selection a rectangle, so its bounds describe it fully. Rows 0
  // to 1 and columns 1 to 2 give two lines of two texts; with nothing selected the text is empty.
  if (!SelectionBounds(*table_, top, left, bottom, right)) return QString();
  QStringList lines;
  for (int row = top; row <= bottom; ++row) {
    QStringList cells;
    for (int column = left; column <= right; ++column) {
      cells << CellText(model_->groups()[row], column);
    }
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

QString GroupsForm::AllText() const {
  QStringList lines{GroupsHeadings(calculator_).join(QLatin1Char('\t'))};
  for (const GroupFigures& group : model_->groups()) {
    // The caption goes under the corner heading, so a line has as many fields as the headings;
    // cells after a fault stay as empty fields and keep the columns aligned.
    QStringList cells{group.caption};
    for (int column = 0; column < kGroupColumns; ++column) cells << CellText(group, column);
    lines << cells.join(QLatin1Char('\t'));
  }
  return lines.join(QLatin1Char('\n'));
}

}  // namespace window
