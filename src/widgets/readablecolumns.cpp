#include "readablecolumns.h"

#include <QAbstractItemView>
#include <QHeaderView>
#include <QTableView>

namespace ReadableColumns {

int width(const QTableView *view, int column)
{
    // The view's own measure of the shown rows (public on the base class).
    const QAbstractItemView *items = view;
    const int values = items->sizeHintForColumn(column);
    // A hidden header is never read: its texts ask for no room.
    const QHeaderView *header = view->horizontalHeader();
    return header->isHidden() ? values : qMax(values, header->sectionSizeHint(column));
}

void apply(QTableView *view, const QVector<int> &widths)
{
    const int columns = view->model() ? view->model()->columnCount() : 0;
    for (int c = 0; c < widths.size() && c < columns; ++c)
        view->setColumnWidth(c, qMax(widths.at(c), width(view, c)));
}

void widen(QTableView *view)
{
    const int columns = view->model() ? view->model()->columnCount() : 0;
    QVector<int> widths(columns);
    for (int c = 0; c < columns; ++c)
        widths[c] = view->columnWidth(c);
    apply(view, widths);
}

} // namespace ReadableColumns
