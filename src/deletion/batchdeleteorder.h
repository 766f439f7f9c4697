#ifndef BATCHDELETEORDER_H
#define BATCHDELETEORDER_H

#include "orderinfo.h"
#include "orderphotodeleter.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QDate>
#include <QDialog>
#include <QList>
#include <QVector>

class DeletionProgressView;
class OrderResultTable;
class OrderSearchView;

namespace Ui {
class BatchDeleteOrder;
}

// The batch-deletion window (launcher tool 5): finds the orders closed in a
// date range ("order_list2"), lets the user tick them and removes the ticked
// orders' photo folders, logging each removal at the back end.
class BatchDeleteOrder : public QDialog
{
    Q_OBJECT
public:
    // For `shop` and the user of `session`: its searches and deletions stay
    // with them whatever the launcher switches to later.
    BatchDeleteOrder(QWidget *parent, const ShopContext &shop, const Session &session);
    ~BatchDeleteOrder() override;

    void refreshTableView();
    bool hasCheckedOrder() const;

    // The "order_list2" body of `shop` for a closing-date range; the dates go
    // as they are, an end before the start included.
    static QByteArray searchBody(const Session &session, const ShopContext &shop, const QDate &start,
                                 const QDate &end);
    // Widths of the 14 result columns for a table `tableWidth` pixels wide.
    static QVector<int> columnWidths(int tableWidth);
    // The question asked before a run removes `folders` order folders of
    // `orders` ticked orders (the others are left, and the run says why).
    static QString deletionQuestion(int orders, int folders);

    QList<OrderInfo> &orderList() { return m_orderList; }
    const ShopContext &shop() const { return m_shop; }
    // The latest deletion run while it lasts.
    OrderPhotoDeleter *deleter() const;

protected:
    void closeEvent(QCloseEvent *event) override;

private slots:
    void on_pushButton_separate_clicked();
    void startDel();

private:
    bool confirmDeletion(const OrderPhotoDeleter::Plan &plan);

    const ShopContext m_shop;
    const Session m_session;
    Ui::BatchDeleteOrder *ui;
    QList<OrderInfo> m_orderList;
    OrderResultTable *m_table = nullptr;
    OrderSearchView *m_search = nullptr;
    DeletionProgressView *m_deletion = nullptr;
};

#endif // BATCHDELETEORDER_H
