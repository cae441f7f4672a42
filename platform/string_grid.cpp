/*
 * Implements a table whose leading rows and columns are fixed: drawn like headers and kept out of
 * selection and editing. RefreshCells() gives each cell an item and flags whenever rows, columns
 * or the fixed counts change. The selection model and moveCursor() steer the current cell through
 * NearestValueCell(), and the mouse handlers hold back presses on fixed cells. Copying collects a
 * rectangle of cells as tab-separated text through RangeText(). The fixed cells' texts also serve
 * as fallback descriptions of columns and as descriptions of rows.
 */
#include "platform/string_grid.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyleOptionFrame>
#include <QStyleOptionHeader>
#include <algorithm>
#include <utility>

#include "platform/device_pixels.h"
#include "platform/string_grid_accessible.h"

namespace platform {
namespace {

// A cell that describes itself to a screen reader by its row's caption.
class GridCell : public QTableWidgetItem {
 public:
  QVariant data(int role) const override {
    if (role == Qt::AccessibleDescriptionRole) {
      // The caption is the row's cell in column 0; that cell itself and an item not yet in a table
      // fall through to the base class.
      if (const QTableWidget* table = tableWidget()) {
        if (const QTableWidgetItem* caption = table->item(row(), 0); caption && caption != this) {
          return caption->text();
        }
      }
    }
    return QTableWidgetItem::data(role);
  }
  QTableWidgetItem* clone() const override { return new GridCell(*this); }
};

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
    // Replaces the state taken from the grid, so its focus or hover look does not show on fixed
    // cells.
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

// Keeps the current cell and the selection among the grid's value cells, however
// they are asked for: by mouse, keyboard, select-all or a call.
class ValueCellSelection : public QItemSelectionModel {
 public:
  ValueCellSelection(QAbstractItemModel* model, StringGrid* grid)
      : QItemSelectionModel(model, grid), grid_(grid) {}

  void setCurrentIndex(const QModelIndex& index, SelectionFlags command) override {
    QItemSelectionModel::setCurrentIndex(grid_->NearestValueCell(index), command);
  }

  void select(const QModelIndex& index, SelectionFlags command) override {
    select(QItemSelection(index, index), command);
  }

  void select(const QItemSelection& selection, SelectionFlags command) override {
    // Clearing (also while the grid is being destroyed) needs no cutting.
    if (selection.isEmpty()) return QItemSelectionModel::select(selection, command);
    const QAbstractItemModel* cells = model();
    const int top = grid_->fixedRows(), left = grid_->fixedCols();
    const int bottom = cells->rowCount() - 1, right = cells->columnCount() - 1;
    QItemSelection kept;
    for (const QItemSelectionRange& range : selection) {
      if (!range.isValid()) continue;
      // Whole rows or columns are widened first, then cut to the value cells.
      int from_row = range.top(), to_row = range.bottom();
      int from_column = range.left(), to_column = range.right();
      // Widening has to be done here because the flags are removed for the base call, which would
      // otherwise stretch the cut ranges over the fixed cells again. With one fixed row and column
      // in a grid of 5 rows and 4 columns, a cell in row 2 selected with Rows becomes columns 0 to
      // 3 and is then cut to 1 to 3.
      if (command & Rows) from_column = 0, to_column = right;
      if (command & Columns) from_row = 0, to_row = bottom;
      from_row = std::max(from_row, top);
      from_column = std::max(from_column, left);
      to_row = std::min(to_row, bottom);
      to_column = std::min(to_column, right);
      // A range that lies wholly in fixed cells is dropped, but the base call below still runs, so
      // a command that also clears takes effect.
      if (from_row > to_row || from_column > to_column) continue;
      kept.select(cells->index(from_row, from_column), cells->index(to_row, to_column));
    }
    QItemSelectionModel::select(kept, command & ~(Rows | Columns));
  }

 private:
  StringGrid* grid_;
};

}  // namespace

StringGrid::StringGrid(QWidget* parent) : QTableWidget(parent) {
  static const bool factory_installed = [] {
    QAccessible::installFactory(StringGridAccessibleFactory);
    return true;
  }();
  (void)factory_installed;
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
  QItemSelectionModel* plain = selectionModel();
  // setSelectionModel() does not delete the model it replaces, so the old one is remembered first
  // and deleted once the view has let go of it.
  setSelectionModel(new ValueCellSelection(model(), this));
  delete plain;
  // However rows or columns come (the layout code calls the table's own
  // setRowCount), every new cell gets its item and flags.
  connect(model(), &QAbstractItemModel::rowsInserted, this, &StringGrid::RefreshCells);
  connect(model(), &QAbstractItemModel::columnsInserted, this, &StringGrid::RefreshCells);

  auto* copy = new QAction(QStringLiteral("Копировать"), this);
  copy->setObjectName("CopyAction");
  copy->setShortcut(QKeySequence::Copy);
  // Ctrl+C acts only while the grid itself has the focus, so an open cell editor keeps its own
  // copy.
  copy->setShortcutContext(Qt::WidgetShortcut);
  connect(copy, &QAction::triggered, this, &StringGrid::CopySelection);
  auto* copy_all = new QAction(QStringLiteral("Копировать всё"), this);
  copy_all->setObjectName("CopyAllAction");
  connect(copy_all, &QAction::triggered, this, &StringGrid::CopyAll);
  addAction(copy);
  addAction(copy_all);
  setContextMenuPolicy(Qt::ActionsContextMenu);
}

void StringGrid::setColCount(int count) { setColumnCount(count); }

void StringGrid::setGridRowCount(int count) { setRowCount(count); }

void StringGrid::setFixedCols(int count) {
  fixed_cols_ = count;
  RefreshCells();
}

void StringGrid::setFixedRows(int count) {
  fixed_rows_ = count;
  RefreshCells();
}

// Gives the value cell closest to the index, or an invalid index when there is none. The first
// test also keeps the lower limit of each clamp from exceeding the upper, which std::clamp
// requires. With one fixed row and column, row 0, column 3 gives row 1, column 3.
QModelIndex StringGrid::NearestValueCell(const QModelIndex& index) const {
  if (!index.isValid() || rowCount() <= fixed_rows_ || columnCount() <= fixed_cols_) {
    return QModelIndex();
  }
  return model()->index(std::clamp(index.row(), fixed_rows_, rowCount() - 1),
                        std::clamp(index.column(), fixed_cols_, columnCount() - 1));
}

QModelIndex StringGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  // Keys such as Home or Page Up may lead the base class into fixed cells; the result is brought
  // back to the nearest value cell.
  return NearestValueCell(QTableWidget::moveCursor(action, modifiers));
}

void StringGrid::mousePressEvent(QMouseEvent* event) {
  const QModelIndex at = indexAt(event->position().toPoint());
  // Remembered so that the drag and release belonging to this press are held back as well;
  // otherwise dragging onto value cells could select them.
  press_on_fixed_ = at.isValid() && IsFixed(at.column(), at.row());
  if (!press_on_fixed_) return QTableWidget::mousePressEvent(event);
  setFocus(Qt::MouseFocusReason);
  event->accept();
}

void StringGrid::mouseMoveEvent(QMouseEvent* event) {
  if (press_on_fixed_ && (event->buttons() & Qt::LeftButton)) return event->accept();
  QTableWidget::mouseMoveEvent(event);
}

void StringGrid::mouseReleaseEvent(QMouseEvent* event) {
  if (std::exchange(press_on_fixed_, false)) return event->accept();
  QTableWidget::mouseReleaseEvent(event);
}

void StringGrid::mouseDoubleClickEvent(QMouseEvent* event) {
  // Qt sends the second press of a double click here and not to mousePressEvent(), so it needs its
  // own test.
  const QModelIndex at = indexAt(event->position().toPoint());
  if (at.isValid() && IsFixed(at.column(), at.row())) return event->accept();
  QTableWidget::mouseDoubleClickEvent(event);
}

bool StringGrid::event(QEvent* event) {
  // The style draws the frame with a one-pixel pen along the frame rectangle's
  // last column and row. At a fractional scale that line falls on a device pixel
  // the viewport shares and paints over: the right edge vanished at 1.25 and 1.5.
  // Whole scales keep the style's own drawing.
  if (event->type() == QEvent::Paint && frameShape() == QFrame::StyledPanel &&
      IsFractionalScale(devicePixelRatio())) {
    PaintFrameInDevicePixels();
    return true;
  }
  return QTableWidget::event(event);
}

void StringGrid::PaintFrameInDevicePixels() {
  QPainter painter(this);
  const QScrollBar* across = horizontalScrollBar();
  const QScrollBar* down = verticalScrollBar();
  // event() has skipped the scroll area's own painting, which includes the corner between the
  // scroll bars, so it is drawn here.
  if (across->isVisible() && down->isVisible()) {
    QStyleOption corner;
    corner.initFrom(this);
    corner.rect = QRect(down->x(), across->y(), down->width(), across->height());
    style()->drawPrimitive(QStyle::PE_PanelScrollAreaCorner, &corner, &painter, this);
  }
  // On the frame rectangle's outermost device pixels, which the viewport never reaches.
  QStyleOptionFrame option;
  initStyleOption(&option);
  PaintOnDevicePixels(painter, frameRect(), [&](QPainter& device, const QRect& area) {
    option.rect = area;
    style()->drawPrimitive(QStyle::PE_Frame, &option, &device, this);
  });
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
  // Existing items keep their text and only get their flags renewed; missing ones are created and
  // belong to the table from setItem() on.
  for (int row = 0; row < rowCount(); ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      QTableWidgetItem* cell = item(row, column);
      if (!cell) {
        cell = new GridCell();
        setItem(row, column, cell);
      }
      Qt::ItemFlags flags = Qt::ItemIsEnabled;
      if (!IsFixed(column, row)) flags |= Qt::ItemIsSelectable | Qt::ItemIsEditable;
      cell->setFlags(flags);
    }
  }
}

// Takes the column first, unlike item(). A place outside the table has no item and gives empty
// text.
QString StringGrid::Cell(int column, int row) const {
  const QTableWidgetItem* cell = item(row, column);
  return cell ? cell->text() : QString();
}

void StringGrid::SetCell(int column, int row, const QString& text) {
  if (QTableWidgetItem* cell = item(row, column)) cell->setText(text);
}

// All four bounds are inclusive. Tabs and line breaks go only between cells and rows, so a block
// of two by two gives "a\tb\nc\td" with no break at the end.
QString StringGrid::RangeText(int top, int left, int bottom, int right) const {
  QString text;
  for (int row = top; row <= bottom; ++row) {
    if (row > top) text += QLatin1Char('\n');
    for (int column = left; column <= right; ++column) {
      if (column > left) text += QLatin1Char('\t');
      text += Cell(column, row);
    }
  }
  return text;
}

QString StringGrid::SelectedText() const {
  const QList<QTableWidgetSelectionRange> ranges = selectedRanges();
  if (ranges.isEmpty()) return QString();
  // Range selection gives one rectangle; should there be several, their bounds.
  int top = rowCount(), left = columnCount(), bottom = -1, right = -1;
  for (const QTableWidgetSelectionRange& range : ranges) {
    top = std::min(top, range.topRow());
    left = std::min(left, range.leftColumn());
    bottom = std::max(bottom, range.bottomRow());
    right = std::max(right, range.rightColumn());
  }
  return RangeText(top, left, bottom, right);
}

QString StringGrid::AllText() const {
  // One less than the first value row stands for no text found. Fixed rows are left out, but fixed
  // columns count and are copied. With one fixed row and text only in rows 1 and 3 of ten, rows 1
  // to 3 are returned, the empty row 2 included.
  int last = fixed_rows_ - 1;
  for (int row = fixed_rows_; row < rowCount(); ++row) {
    for (int column = 0; column < columnCount(); ++column) {
      if (!Cell(column, row).isEmpty()) last = row;
    }
  }
  if (last < fixed_rows_) return QString();
  return RangeText(fixed_rows_, 0, last, columnCount() - 1);
}

void StringGrid::CopySelection() const {
  const QString text = SelectedText();
  // Selected cells that are all empty still replace the clipboard; only a missing selection leaves
  // it alone.
  if (!text.isEmpty() || !selectedRanges().isEmpty()) QApplication::clipboard()->setText(text);
}

void StringGrid::CopyAll() const { QApplication::clipboard()->setText(AllText()); }

void StringGrid::SetColumnDescription(int column, const QString& text) {
  // The list grows as needed, whatever the current column count: column 3 on an empty list makes
  // four entries, the first three empty.
  if (column < 0) return;
  while (column_descriptions_.size() <= column) column_descriptions_ << QString();
  column_descriptions_[column] = text;
}

QString StringGrid::ColumnDescription(int column) const {
  // value() gives an empty string past the end of the list, so an unset and an empty description
  // alike fall back to the first fixed row with text in this column.
  const QString set = column_descriptions_.value(column);
  if (!set.isEmpty()) return set;
  for (int row = 0; row < std::min(fixed_rows_, rowCount()); ++row) {
    if (const QString text = Cell(column, row); !text.isEmpty()) return text;
  }
  return QString();
}

QString StringGrid::RowDescription(int row) const {
  for (int column = 0; column < std::min(fixed_cols_, columnCount()); ++column) {
    if (const QString text = Cell(column, row); !text.isEmpty()) return text;
  }
  return QString();
}

void StringGrid::AddMenuActions(const QList<QAction*>& actions) {
  auto* separator = new QAction(this);
  separator->setSeparator(true);
  addAction(separator);
  // The grid owns the separator, but addActions() leaves the given actions with their owner, who
  // must keep them alive for as long as the menu should show them.
  addActions(actions);
}

}  // namespace platform
