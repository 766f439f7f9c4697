/*
 * Sets up and fills the read-only text tables, and reads their texts back out. attach() has to
 * come first, because fill() works on the QStandardItemModel it put into the view.
 */
#include "dispatchtable.h"

#include "readablecolumns.h"

#include <QAbstractItemView>
#include <QStandardItemModel>
#include <QTableView>

namespace DispatchTable {

// A view doesn't own its model, so the parent decides how long the model lives.
QStandardItemModel *attach(QTableView *view, const QStringList &headers, QObject *parent)
{
    auto *model = new QStandardItemModel(parent);
    model->setHorizontalHeaderLabels(headers);
    view->setModel(model);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return model;
}

void fill(QTableView *view, const QList<QStringList> &rows)
{
    auto *model = qobject_cast<QStandardItemModel *>(view->model());
    // Removing the rows leaves the header titles in place, which clear() would drop.
    model->removeRows(0, model->rowCount());
    for (int r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < rows.at(r).size(); ++c) {
            auto *item = new QStandardItem(rows.at(r).at(c));
            item->setTextAlignment(Qt::AlignCenter);
            // The model grows to fit the cell and takes ownership of the item.
            model->setItem(r, c, item);
        }
    }
    // Comes last, since the widths depend on the texts just set.
    ReadableColumns::widen(view);
}

QList<QStringList> rows(const QStandardItemModel *model)
{
    QList<QStringList> out;
    for (int r = 0; r < model->rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model->columnCount(); ++c)
            cells << model->index(r, c).data().toString();
        out << cells;
    }
    return out;
}

QStringList headers(const QStandardItemModel *model)
{
    QStringList out;
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->headerData(c, Qt::Horizontal).toString();
    return out;
}

} // namespace DispatchTable
