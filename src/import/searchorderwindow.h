#ifndef SEARCHORDERWINDOW_H
#define SEARCHORDERWINDOW_H

#include "ordersearch.h"
#include "ordersearchview.h"
#include "session.h"
#include "shopcontext.h"

#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QSet>
#include <QVector>

class ImportOrderModel;
class OrderSearchView;
class QJsonArray;
class QStandardItem;
class QStandardItemModel;

namespace Ui {
class SearchOrderWindow;
}

// Looks up orders at the back end by one of eight keys, lists them and hands
// the checked (or a double-clicked) order on as ImportOrderModel pointers.
// The window stays open after a hand-over; the receiver owns what it gets.
class SearchOrderWindow : public QDialog
{
    Q_OBJECT
public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    SearchOrderWindow(QWidget *parent, const ShopContext &shop, const Session &session);
    ~SearchOrderWindow() override;

    // The "order_list" body of one search type (the eight the window offers;
    // empty for any other) for `shop` and the session's user.
    static QByteArray searchBody(const Session &session, const ShopContext &shop, OrderSearchType type,
                                 const QString &keyword);
    // Widths of the 13 result columns for a table `tableWidth` pixels wide.
    static QVector<int> columnWidths(int tableWidth);

    QList<ImportOrderModel *> orders() const { return m_orderList; }

signals:
    void closeSignal();
    void addSelectOrderSigl(QList<ImportOrderModel *> selectLst);

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_selectPathButton_clicked();
    void importClosed();
    void calendarClickAction();
    void addOrdersBtnSlot();
    void selectAllOrderSlot(QStandardItem *item);

private:
    void initOrderTable();
    QByteArray searchBody(const OrderSearchView::Criteria &criteria) const;
    void handOnRow(const QModelIndex &index);
    void readCopyPath();
    void refreshTableView();
    void showFound(const QJsonArray &rows);

    void handOn(const QList<ImportOrderModel *> &orders);
    void forgetOrder(ImportOrderModel *order);
    void releaseOrdersNotHandedOn();
    ImportOrderModel *orderAtRow(int row) const;

    QList<ImportOrderModel *> m_orderList;
    QList<ImportOrderModel *> m_selectList;
    const ShopContext m_shop;
    const Session m_session;
    Ui::SearchOrderWindow *ui = nullptr;
    QStandardItemModel *m_model = nullptr;
    OrderSearchView *m_search = nullptr;
    // Orders given to the receiver: from then on they are its to free.
    QSet<ImportOrderModel *> m_handedOn;
};

#endif // SEARCHORDERWINDOW_H
