// StringGrid: a table of text cells whose first rows and columns are fixed and
// drawn as headers. Cells are addressed column first, as in Cells(column, row).
// Every cell exists and can be set whatever the order in which the counts are
// given, and after any later change of the number of rows or columns.
//
// Fixed cells are never current, selected or edited: the current cell and the
// selection stay among the value cells (a click on a caption changes nothing;
// Left, Up, Home and the like stop at the first value cell). Value cells can be
// edited in place, and a range of them selected.
//
// Copying: Ctrl+C and the context menu's "Копировать" put the selected value
// cells on the clipboard as tab-separated rows; "Копировать всё" copies every row
// below the fixed rows, captions included, up to the last non-empty one. Copying
// never changes a cell.
// The window can add commands of its own below these (AddMenuActions).
// Accessibility (platform/string_grid_accessible.h): a table whose rows are
// described by their captions (the fixed column) and columns by what they hold
// (SetColumnDescription, else the fixed row's text); a cell's description is its
// row's caption; only value cells can be selected, so only they offer "Toggle".
// At a fractional scale factor the frame is drawn on the outermost device pixels
// of the grid, where the cells (drawn over it) never reach, so it stays whole.
#pragma once

#include <QStyledItemDelegate>
#include <QTableWidget>

namespace platform {

class StringGrid : public QTableWidget {
  Q_OBJECT
  Q_PROPERTY(int colCount READ columnCount WRITE setColCount)
  Q_PROPERTY(int rowCount READ rowCount WRITE setGridRowCount)
  Q_PROPERTY(int fixedCols READ fixedCols WRITE setFixedCols)
  Q_PROPERTY(int fixedRows READ fixedRows WRITE setFixedRows)
  Q_PROPERTY(int defaultColWidth READ defaultColWidth WRITE setDefaultColWidth)
  Q_PROPERTY(int defaultRowHeight READ defaultRowHeight WRITE setDefaultRowHeight)

 public:
  explicit StringGrid(QWidget* parent = nullptr);

  void setColCount(int count);
  void setGridRowCount(int count);
  int fixedCols() const { return fixed_cols_; }
  void setFixedCols(int count);
  int fixedRows() const { return fixed_rows_; }
  void setFixedRows(int count);
  int defaultColWidth() const;
  void setDefaultColWidth(int width);
  int defaultRowHeight() const;
  void setDefaultRowHeight(int height);

  bool IsFixed(int column, int row) const { return column < fixed_cols_ || row < fixed_rows_; }
  // The value cell nearest to (column, row); invalid when the grid has none.
  QModelIndex NearestValueCell(const QModelIndex& index) const;
  QString Cell(int column, int row) const;
  void SetCell(int column, int row, const QString& text);

  // The selected range as tab-separated rows ("" when nothing is selected).
  QString SelectedText() const;
  // Every row below the fixed rows up to the last one holding text.
  QString AllText() const;
  void CopySelection() const;
  void CopyAll() const;

  // What a screen reader is told a column holds ("Значение"). Without one set,
  // the text of the column's first fixed row that has any.
  void SetColumnDescription(int column, const QString& text);
  QString ColumnDescription(int column) const;
  // A row's caption: the text of its first fixed column that has any.
  QString RowDescription(int row) const;

  // Appends the window's own commands to the context menu, after a separator.
  // The grid does not take them over: their shortcuts and owners stay as given.
  void AddMenuActions(const QList<QAction*>& actions);

 protected:
  bool event(QEvent* event) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;

 private:
  void RefreshCells();
  void PaintFrameInDevicePixels();
  QString RangeText(int top, int left, int bottom, int right) const;

  QStringList column_descriptions_;
  int fixed_cols_ = 1;
  int fixed_rows_ = 1;
  bool press_on_fixed_ = false;  // a press on a caption: the gesture is ignored
};

}  // namespace platform
