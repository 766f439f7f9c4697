#ifndef DISPATCHTABLE_H
#define DISPATCHTABLE_H

#include <QList>
#include <QStringList>

class QObject;
class QStandardItemModel;
class QTableView;

// The text tables of the put-up and send-out windows: whole rows selected
// one at a time, nothing editable, every cell centred.
namespace DispatchTable {

QStandardItemModel *attach(QTableView *view, const QStringList &headers, QObject *parent);
// Rebuilds every row of the view's model (made by attach) from its texts,
// then widens the columns whose texts would be cut short to "…".
void fill(QTableView *view, const QList<QStringList> &rows);
// The texts of every row, for an export.
QList<QStringList> rows(const QStandardItemModel *model);
QStringList headers(const QStandardItemModel *model);

} // namespace DispatchTable

#endif // DISPATCHTABLE_H
