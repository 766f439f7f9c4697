#ifndef IMPORTORDERTABLE_H
#define IMPORTORDERTABLE_H

#include "importkind.h"

#include <QString>
#include <QVector>

class ImportOrderModel;
class QPushButton;
class QTableWidget;

// The rows of the batch import window's order table: the order's number,
// store and customer, its import state for the current type, the pick
// button with its label, and the progress bar with its text.
namespace ImportOrderTable {

// "未导入" for 0 files of the type in the order's folder, "已导入(n)" else.
QString importedStatus(int count);
// An import whose files are there but of which the back end has no record:
// "已导入(n)，后台没有记录" ("已导入，后台没有记录" without a count); one
// whose report had no answer (the back end may have it): "，后台没有答复".
QString unrecordedStatus(int count, bool unanswered);

// Fills row `row` for the order and the import type with the count the
// order keeps (its folder is counted elsewhere, off the window's thread).
// Returns the row's pick button (property "row" set).
QPushButton *fillRow(QTableWidget *table, int row, ImportOrderModel *order, ImportKind importType);

// Whether the order holds a pick of the type: files, or the N8 folder.
bool holdsPick(const ImportOrderModel *order, ImportKind importType);
// The pick label of the order's pick of the type: "已选(n)" with the number
// of files, for the N8 folder "已选(<folder>)".
QString pickedText(const ImportOrderModel *order, ImportKind importType);

// The row's progress: a minimum below 0 keeps the bar's range.
void setProgress(QTableWidget *table, int row, int value, int minimum, int maximum, const QString &text);
void setPickLabel(QTableWidget *table, int row, const QString &text);
void setStatus(QTableWidget *table, int row, const QString &text);
// Gives every pick button its row again after rows were removed.
void renumber(QTableWidget *table);

// The table's six columns and their widths, "导片状态" and "导片进度" whole.
void setUpColumns(QTableWidget *table);
// Fits the columns into the table's visible width, so the import state and
// the progress stay in view beside the pick buttons: the table's own widths
// while they fit; otherwise the order number, store, customer and pick
// columns give up what their contents can spare. Keeps doing so as the table
// is resized; call it again when the rows change.
void fitColumns(QTableWidget *table);

// The computation behind fitColumns: the preferred widths while their sum
// fits `available`; else each column gives up width in proportion to what it
// can spare (preferred - minimum), never going below its minimum. A column
// whose minimum is its preferred width keeps it. When even the minimums do
// not fit, every column gets its minimum (the table scrolls).
QVector<int> fittedWidths(int available, const QVector<int> &preferred, const QVector<int> &minimum);

} // namespace ImportOrderTable

#endif // IMPORTORDERTABLE_H
