// How a StringGrid shows itself to a screen reader: a table of rows x columns
// cells, its children in row order (child row * columns + column, the index the
// view's own focus and selection notices use), without the hidden header bars.
//
// * The table's column descriptions are StringGrid::ColumnDescription, its row
//   descriptions the row captions (StringGrid::RowDescription).
// * A cell's name is its text, its description its row's caption. Cells of a
//   fixed column are row headers, those of a fixed row column headers; a value
//   cell names them as its headers.
// * Only value cells can be selected, so only they offer the "Toggle" action
//   (it selects the cell alone, or clears it when it is selected).
// Example: the calculator's grid reads column descriptions "Величина",
// "Значение" and row description "Поток воды через двигатель" for row 1; cell
// (1, 1) is a cell named "12.5" with "Toggle", cell (1, 0) a row header without it.
#pragma once

class QAccessibleInterface;
class QObject;
class QString;

namespace platform {

// The factory Qt's accessibility asks (installed by the first StringGrid).
QAccessibleInterface* StringGridAccessibleFactory(const QString& class_name, QObject* object);

}  // namespace platform
