#ifndef IMPORTORDERTABLE_H
#define IMPORTORDERTABLE_H

#include <QString>

class ImportOrderModel;
class QPushButton;
class QTableWidget;

// The rows of the batch import window's order table: the order's number,
// store and customer, its import state for the current type, the pick
// button with its label, and the progress bar with its text.
namespace ImportOrderTable {

// "未导入" for 0 files of the type in the order's folder, "已导入(n)" else.
QString importedStatus(int count);

// Fills row `row` for the order and the import type, counting the order's
// server folder first. Returns the row's pick button (property "row" set).
QPushButton *fillRow(QTableWidget *table, int row, ImportOrderModel *order, int importType);

// The row's progress: a minimum below 0 keeps the bar's range.
void setProgress(QTableWidget *table, int row, int value, int minimum, int maximum, const QString &text);
void setPickLabel(QTableWidget *table, int row, const QString &text);
void setStatus(QTableWidget *table, int row, const QString &text);
// Gives every pick button its row again after rows were removed.
void renumber(QTableWidget *table);

} // namespace ImportOrderTable

#endif // IMPORTORDERTABLE_H
