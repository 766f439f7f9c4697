#ifndef ORDERRESULTTABLE_H
#define ORDERRESULTTABLE_H

#include "orderinfo.h"
#include "ordersearchview.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The result table of the order windows: row r shows record r of the window's
// order list, column 0 is the tick (kept in the record's `checked`), the other
// columns are texts, all centred but the last one, the order folder. A click
// on any cell of a row toggles its tick. It is the rows an OrderSearchView
// shows for the windows whose list is of OrderInfo records (see rows()).
class OrderResultTable : public QObject
{
    Q_OBJECT
public:
    // The texts of columns 1 and on for one record.
    using RowTexts = QStringList (*)(const OrderInfo &);

    // Puts a new model with these headers on the view; `orders` is the
    // window's list and must outlive this object.
    OrderResultTable(QTableView *view, QList<OrderInfo> &orders, const QStringList &headers, RowTexts rowTexts,
                     QObject *parent);

    // The columns of the order windows: the tick, the order's texts and its
    // folder last; `withPutUpDate` adds "上件日期" before the folder.
    static QStringList orderHeaders(bool withPutUpDate);
    static QStringList orderTexts(const OrderInfo &order, bool withPutUpDate);
    // Widths of those `columnCount` columns for a table `tableWidth` pixels
    // wide: fixed tick column, the folder column takes what is left.
    static QVector<int> columnWidths(int tableWidth, int columnCount);

    QStandardItemModel *model() const { return m_model; }

    // Rebuilds every row from the list.
    void refresh();
    // The window's list becomes `orders` (a search's result), and the table
    // shows it.
    void setOrders(const QList<OrderInfo> &orders);
    bool hasCheckedOrder() const;
    // The rows of `removed` (the same order on the same folder) say that
    // their photos were deleted, and are no longer ticked, nor can be.
    void markDeleted(const QList<OrderInfo> &removed);

    void toggle(const QModelIndex &index);
    void selectAll();
    void selectOpposite();

    // What the search view's table does with these rows: a click toggles
    // the row's tick, the buttons tick all or the opposite, a row's folder is
    // its record's (none past the list), and the widths follow the rule of
    // columnWidths().
    OrderSearchView::Rows rows();

private:
    void setTick(int row, bool checked);
    // The tick column's cell of `order`.
    static QStandardItem *tickItem(const OrderInfo &order);

    QTableView *m_view;
    QList<OrderInfo> &m_orders;
    RowTexts m_rowTexts;
    QStandardItemModel *m_model;
};

#endif // ORDERRESULTTABLE_H
