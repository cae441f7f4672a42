#include "platform/string_grid.h"

#include <QHeaderView>
#include <QPainter>
#include <QStyleOptionHeader>

namespace platform {
namespace {

// Paints fixed cells as header sections, the others as ordinary cells.
class FixedCellDelegate : public QStyledItemDelegate {
 public:
  explicit FixedCellDelegate(StringGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    if (!grid_->IsFixed(index.column(), index.row())) {
      QStyledItemDelegate::paint(painter, option, index);
      return;
    }
    QStyleOptionHeader header;
    header.initFrom(grid_);
    header.rect = option.rect;
    header.state = QStyle::State_Raised | QStyle::State_Enabled;
    header.text = index.data(Qt::DisplayRole).toString();
    header.textAlignment = Qt::AlignLeft | Qt::AlignVCenter;
    header.position = QStyleOptionHeader::Middle;
    header.fontMetrics = option.fontMetrics;
    QStyle* style = grid_->style();
    style->drawControl(QStyle::CE_HeaderSection, &header, painter, grid_);
    header.rect = option.rect.adjusted(2, 0, -2, 0);
    style->drawControl(QStyle::CE_HeaderLabel, &header, painter, grid_);
  }

 private:
  StringGrid* grid_;
};

}  // namespace

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
  horizontalHeader()->hide();
  verticalHeader()->hide();
  horizontalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setMinimumSectionSize(1);
  horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  setShowGrid(true);
  setSelectionMode(QAbstractItemView::ContiguousSelection);
  setSelectionBehavior(QAbstractItemView::SelectItems);
  setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                  QAbstractItemView::AnyKeyPressed);
  setWordWrap(false);
  setTabKeyNavigation(false);  // Tab moves on to the next control
  setItemDelegate(new FixedCellDelegate(this));
}

void StringGrid::setColCount(int count) {
  setColumnCount(count);
  RefreshCells();
}

void StringGrid::setGridRowCount(int count) {
  setRowCount(count);
  RefreshCells();
}

void StringGrid::setFixedCols(int count) {
  fixed_cols_ = count;
  RefreshCells();
}

void StringGrid::setFixedRows(int count) {
  fixed_rows_ = count;
  RefreshCells();
}

int StringGrid::defaultColWidth() const { return horizontalHeader()->defaultSectionSize(); }

void StringGrid::setDefaultColWidth(int width) {
  horizontalHeader()->setDefaultSectionSize(width);
  for (int column = 0; column < columnCount(); ++column) setColumnWidth(column, width);
}

int StringGrid::defaultRowHeight() const { return verticalHeader()->defaultSectionSize(); }

void StringGrid::setDefaultRowHeight(int height) {
  verticalHeader()->setDefaultSectionSize(height);
  for (int row = 0; row < rowCount(); ++row) setRowHeight(row, height);
}

// Every cell holds an item (empty text at first); fixed ones can be neither
// selected nor edited.
void StringGrid::RefreshCells() {
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      QTableWidgetItem* cell = item(row, column);
      if (!cell) {
        cell = new QTableWidgetItem();
        setItem(row, column, cell);
      }
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (!IsFixed(column, row)) flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
      cell->setFlags(flags);
    }
  }
}

QString StringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int column, int row, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
}

}  // namespace platform
