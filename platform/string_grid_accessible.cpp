/*
 * Gives a screen reader a table interface for a StringGrid and one small interface per cell,
 * header cells included. Qt calls the factory at the bottom, which wraps the grid in the table;
 * the table makes a cell when its position is first asked for and keeps its id, so later requests
 * get the same object. A cell stores just the grid and a position, and reads text, flags and
 * selection afresh at each call. It finds its headers through the table. A change of rows or
 * columns discards the cells, since their ids are filed under numbers that depend on the column
 * count.
 */
#include "platform/string_grid_accessible.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QHash>
#include <QItemSelectionModel>
#include <QPointer>
#include <QWindow>

#include "platform/string_grid.h"

namespace platform {
namespace {

class GridAccessible;

// One cell. Cells have no object of their own: the table creates them on
// demand and registers them with Qt's accessibility cache.
class GridCellAccessible : public QAccessibleInterface,
                           public QAccessibleTableCellInterface,
                           public QAccessibleActionInterface {
 public:
  GridCellAccessible(StringGrid* grid, int row, int column)
      : grid_(grid), row_(row), column_(column) {}

  // The pointer turns null when the grid is destroyed, and the counts are read at each call, so a
  // cell still held after the grid shrank answers as invalid. Negative positions are refused
  // earlier, in cellAt.
  bool isValid() const override {
    return grid_ && row_ < grid_->rowCount() && column_ < grid_->columnCount();
  }
  QObject* object() const override { return nullptr; }
  QWindow* window() const override {
    return grid_ ? grid_->window()->windowHandle() : nullptr;
  }
  // Yields the interface Qt keeps for the grid, not a new one, which is what lets indexOfChild
  // recognise its cells by comparing pointers.
  QAccessibleInterface* parent() const override {
    return grid_ ? QAccessible::queryAccessibleInterface(grid_) : nullptr;
  }
  QAccessibleInterface* child(int) const override { return nullptr; }
  int childCount() const override { return 0; }
  int indexOfChild(const QAccessibleInterface*) const override { return -1; }
  QAccessibleInterface* childAt(int, int) const override { return nullptr; }

  QString text(QAccessible::Text kind) const override {
    if (!isValid()) return QString();
    switch (kind) {
      case QAccessible::Name:
      case QAccessible::Value:
        return Index().data(Qt::DisplayRole).toString();
      case QAccessible::Description:
        return Index().data(Qt::AccessibleDescriptionRole).toString();
      default:
        return QString();
    }
  }
  void setText(QAccessible::Text, const QString&) override {}

  // The part scrolled out of the viewport is cut off: a cell 80 wide starting at x = -30 gives a
  // rectangle 50 wide starting at 0, which is then moved to screen coordinates. An empty result
  // makes state() report the cell as invisible.
  QRect rect() const override {
    if (!isValid()) return QRect();
    const QRect cell = grid_->visualRect(Index()) & grid_->viewport()->rect();
    if (cell.isEmpty()) return QRect();
    return QRect(grid_->viewport()->mapToGlobal(cell.topLeft()), cell.size());
  }

  // The column is tested first, so a corner cell, fixed both ways, is a row header. Once the grid
  // is gone the fixed count is taken as 0 and the answer is ColumnHeader.
  QAccessible::Role role() const override {
    if (IsValueCell()) return QAccessible::Cell;
    return column_ < (grid_ ? grid_->fixedCols() : 0) ? QAccessible::RowHeader
                                                       : QAccessible::ColumnHeader;
  }

  QAccessible::State state() const override {
    QAccessible::State state;
    if (!isValid()) {
      state.invalid = true;
      return state;
    }
    if (rect().isEmpty()) state.invisible = true;
    if (!grid_->isEnabled()) state.disabled = true;
    if (IsValueCell()) {
      state.selectable = true;
      state.focusable = true;
      state.selected = isSelected();
      state.focused = grid_->hasFocus() && grid_->currentIndex() == Index();
      state.editable = (Index().flags() & Qt::ItemIsEditable) != 0;
    }
    // Fixed cells skip the block above, so editable is still false and they end up read-only.
    if (!state.editable) state.readOnly = true;
    return state;
  }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableCellInterface) {
      // The cast matters: each base sits at its own address inside the object, and the caller
      // reads the void pointer as exactly the interface it asked for.
      return static_cast<QAccessibleTableCellInterface*>(this);
    }
    // A cell that cannot be selected has nothing to toggle.
    if (type == QAccessible::ActionInterface && IsValueCell()) {
      return static_cast<QAccessibleActionInterface*>(this);
    }
    return nullptr;
  }

  // Table cell.
  int columnExtent() const override { return 1; }
  int rowExtent() const override { return 1; }
  int columnIndex() const override { return column_; }
  int rowIndex() const override { return row_; }
  bool isSelected() const override {
    return isValid() && grid_->selectionModel()->isSelected(Index());
  }
  // Headers run from the top: with two fixed rows, a value cell in column 2 gets (0, 2) and (1,
  // 2). Header cells themselves have none.
  QList<QAccessibleInterface*> columnHeaderCells() const override {
    QList<QAccessibleInterface*> headers;
    if (!IsValueCell()) return headers;
    for (int row = 0; row < grid_->fixedRows(); ++row) headers << CellOf(row, column_);
    return headers;
  }
  QList<QAccessibleInterface*> rowHeaderCells() const override {
    QList<QAccessibleInterface*> headers;
    if (!IsValueCell()) return headers;
    for (int column = 0; column < grid_->fixedCols(); ++column) headers << CellOf(row_, column);
    return headers;
  }
  QAccessibleInterface* table() const override { return parent(); }

  // Action: only value cells get here.
  QStringList actionNames() const override { return {toggleAction()}; }
  // Deselect touches this cell alone, while ClearAndSelect drops the rest: with A and B selected,
  // toggling A leaves B, and toggling C leaves only C.
  void doAction(const QString& name) override {
    if (name != toggleAction() || !IsValueCell()) return;
    grid_->selectionModel()->select(
        Index(), isSelected() ? QItemSelectionModel::Deselect : QItemSelectionModel::ClearAndSelect);
  }
  QStringList keyBindingsForAction(const QString&) const override { return {}; }

 private:
  // Built anew at each call, because a stored QModelIndex goes stale when the model changes. The
  // grid must still exist, so callers check isValid() first.
  QModelIndex Index() const { return grid_->model()->index(row_, column_); }
  // IsFixed takes the column first, unlike the row-first order used in these classes.
  bool IsValueCell() const { return isValid() && !grid_->IsFixed(column_, row_); }
  QAccessibleInterface* CellOf(int row, int column) const;

  QPointer<StringGrid> grid_;
  int row_;
  int column_;
};

class GridAccessible : public QAccessibleWidget, public QAccessibleTableInterface {
 public:
  explicit GridAccessible(StringGrid* grid) : QAccessibleWidget(grid, QAccessible::Table) {}
  // The cells belong to Qt's accessibility cache, which does not remove them along with their
  // table.
  ~GridAccessible() override { DropCells(); }

  StringGrid* grid() const { return static_cast<StringGrid*>(widget()); }

  void* interface_cast(QAccessible::InterfaceType type) override {
    if (type == QAccessible::TableInterface) return static_cast<QAccessibleTableInterface*>(this);
    return QAccessibleWidget::interface_cast(type);
  }

  int childCount() const override { return rowCount() * columnCount(); }
  // Counts along the rows: in a grid of 3 columns, child 7 is row 2, column 1, and indexOfChild
  // turns it back as 2 * 3 + 1.
  QAccessibleInterface* child(int index) const override {
    const int columns = columnCount();
    if (index < 0 || columns == 0 || index >= childCount()) return nullptr;
    return cellAt(index / columns, index % columns);
  }
  // The parent is compared first, so a cell of another grid gives -1 and not a position that looks
  // valid here. The const_cast is needed because tableCellInterface() is not a const method.
  int indexOfChild(const QAccessibleInterface* child) const override {
    if (!child || child->parent() != this) return -1;
    const QAccessibleTableCellInterface* cell =
        const_cast<QAccessibleInterface*>(child)->tableCellInterface();
    if (!cell) return -1;
    return cell->rowIndex() * columnCount() + cell->columnIndex();
  }
  // Screen coordinates must become viewport coordinates, the ones indexAt expects. A point beside
  // the cells gives null.
  QAccessibleInterface* childAt(int x, int y) const override {
    const QPoint local = grid()->viewport()->mapFromGlobal(QPoint(x, y));
    const QModelIndex index = grid()->indexAt(local);
    return index.isValid() ? cellAt(index.row(), index.column()) : nullptr;
  }
  QAccessibleInterface* focusChild() const override {
    const QModelIndex current = grid()->currentIndex();
    if (!grid()->hasFocus() || !current.isValid()) return nullptr;
    return cellAt(current.row(), current.column());
  }

  // Table.
  QAccessibleInterface* caption() const override { return nullptr; }
  QAccessibleInterface* summary() const override { return nullptr; }
  // Registering hands the new cell to Qt's cache; only its id is kept here. The key holds for the
  // current column count alone: with 2 columns, key 3 is cell (1, 1), with 3 columns it is (1, 0).
  // That is why modelChange must drop the cells when the shape changes.
  QAccessibleInterface* cellAt(int row, int column) const override {
    if (row < 0 || column < 0 || row >= rowCount() || column >= columnCount()) return nullptr;
    const int key = row * columnCount() + column;
    if (const auto found = cells_.constFind(key); found != cells_.constEnd()) {
      return QAccessible::accessibleInterface(*found);
    }
    auto* cell = new GridCellAccessible(grid(), row, column);
    cells_.insert(key, QAccessible::registerAccessibleInterface(cell));
    return cell;
  }
  int columnCount() const override { return grid()->columnCount(); }
  int rowCount() const override { return grid()->rowCount(); }
  QString columnDescription(int column) const override { return grid()->ColumnDescription(column); }
  QString rowDescription(int row) const override { return grid()->RowDescription(row); }

  int selectedCellCount() const override {
    return static_cast<int>(grid()->selectionModel()->selectedIndexes().size());
  }
  QList<QAccessibleInterface*> selectedCells() const override {
    QList<QAccessibleInterface*> cells;
    for (const QModelIndex& index : grid()->selectionModel()->selectedIndexes()) {
      cells << cellAt(index.row(), index.column());
    }
    return cells;
  }
  int selectedColumnCount() const override { return static_cast<int>(selectedColumns().size()); }
  int selectedRowCount() const override { return static_cast<int>(selectedRows().size()); }
  QList<int> selectedColumns() const override {
    QList<int> columns;
    for (int column = 0; column < columnCount(); ++column) {
      if (isColumnSelected(column)) columns << column;
    }
    return columns;
  }
  QList<int> selectedRows() const override {
    QList<int> rows;
    for (int row = 0; row < rowCount(); ++row) {
      if (isRowSelected(row)) rows << row;
    }
    return rows;
  }
  bool isColumnSelected(int column) const override {
    return grid()->selectionModel()->isColumnSelected(column, QModelIndex());
  }
  bool isRowSelected(int row) const override {
    return grid()->selectionModel()->isRowSelected(row, QModelIndex());
  }
  // The selection keeps to the value cells: a whole row or column is cut to them.
  bool selectRow(int row) override { return Select(row, 0, QItemSelectionModel::Rows); }
  bool selectColumn(int column) override { return Select(0, column, QItemSelectionModel::Columns); }
  bool unselectRow(int row) override {
    return Select(row, 0, QItemSelectionModel::Rows, QItemSelectionModel::Deselect);
  }
  bool unselectColumn(int column) override {
    return Select(0, column, QItemSelectionModel::Columns, QItemSelectionModel::Deselect);
  }

  void modelChange(QAccessibleTableModelChangeEvent* event) override {
    // A text changed: the cells read it afresh. Rows or columns came or went: the
    // cells are made anew on the next request.
    if (event->modelChangeType() != QAccessibleTableModelChangeEvent::DataChanged) DropCells();
  }

 private:
  // The index is only an anchor, and the Rows or Columns flag widens it to the whole line:
  // unselectRow(2) passes (2, 0) with Deselect and Rows. A line out of range has no valid index
  // and gives false; true means the request was passed on, not that a cell changed.
  bool Select(int row, int column, QItemSelectionModel::SelectionFlag whole,
              QItemSelectionModel::SelectionFlag how = QItemSelectionModel::ClearAndSelect) {
    const QModelIndex index = grid()->model()->index(row, column);
    if (!index.isValid()) return false;
    grid()->selectionModel()->select(index, how | whole);
    return true;
  }

  // Deleting by id destroys the interface and its cache entry together, so pointers handed out
  // earlier are dead afterwards. The hash must be emptied too, or cellAt would look up ids that no
  // longer exist.
  void DropCells() {
    for (const QAccessible::Id id : std::as_const(cells_)) QAccessible::deleteAccessibleInterface(id);
    cells_.clear();
  }

  // Mutable because cellAt, a const method of Qt's interface, fills it on demand.
  mutable QHash<int, QAccessible::Id> cells_;
};

// Goes through the table so that a header is the one registered cell of its position, not a second
// object for it. Null when the grid is gone.
QAccessibleInterface* GridCellAccessible::CellOf(int row, int column) const {
  QAccessibleInterface* table = parent();
  return table && table->tableInterface() ? table->tableInterface()->cellAt(row, column) : nullptr;
}

}  // namespace

// Qt asks again with each base class name in turn, so a class derived from StringGrid is served
// when its base name comes up. Null lets Qt try its other factories.
QAccessibleInterface* StringGridAccessibleFactory(const QString& class_name, QObject* object) {
  if (class_name == QLatin1String(StringGrid::staticMetaObject.className())) {
    if (auto* grid = qobject_cast<StringGrid*>(object)) return new GridAccessible(grid);
  }
  return nullptr;
}

}  // namespace platform
