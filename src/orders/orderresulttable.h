#ifndef ORDERRESULTTABLE_H
#define ORDERRESULTTABLE_H

#include "orderinfo.h"

#include <QList>
#include <QObject>
#include <QStringList>
#include <QVector>

#include <functional>

class QAction;
class QMenu;
class QModelIndex;
class QStandardItem;
class QStandardItemModel;
class QTableView;

// The result table of the order windows: row r shows record r of the window's
// order list, column 0 is the tick (kept in the record's `checked`), the other
// columns are texts, all centred but the last one, the order folder. A click
// on any cell of a row toggles its tick; the context menu opens the current
// row's order folder.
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

    // Gives each column the width of `widths`, or the width its header and
    // its shown values need where that is more: no column is cut short to
    // "…"; a table too narrow for them all scrolls sideways.
    void setColumnWidths(const QVector<int> &widths);

    // Rebuilds every row from the list.
    void refresh();
    // The window's list becomes `orders` (a search's result), and the table
    // shows it.
    void setOrders(const QList<OrderInfo> &orders);
    bool hasCheckedOrder() const;

    void toggle(const QModelIndex &index);
    void selectAll();
    void selectOpposite();

    // Adds an entry to the context menu for the current row's order: enabled
    // when `enabled` says so for that order, `trigger` called with it.
    void addRowAction(const QString &text, std::function<bool(const OrderInfo &)> enabled,
                      std::function<void(const OrderInfo &)> trigger);

    // Shows the context menu for the current row (nothing without one); its
    // folder action is enabled only when that order has a folder.
    void showContextMenu();
    void openCurrentOrderDir();

private:
    void setTick(int row, bool checked);
    int currentRow() const;

    QTableView *m_view;
    QList<OrderInfo> &m_orders;
    RowTexts m_rowTexts;
    QStandardItemModel *m_model;
    QMenu *m_contextMenu;
    QAction *m_openDirAction;
    QList<QPair<QAction *, std::function<bool(const OrderInfo &)>>> m_rowActions;
};

#endif // ORDERRESULTTABLE_H
