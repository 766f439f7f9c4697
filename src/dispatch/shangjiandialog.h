#ifndef SHANGJIANDIALOG_H
#define SHANGJIANDIALOG_H

#include "ordersearch.h"
#include "putuprecords.h"
#include "session.h"
#include "shopcontext.h"

#include <QDialog>
#include <QModelIndex>
#include <QString>

class OrderSearchView;
class QNetworkAccessManager;
class QNetworkReply;
class WindowWork;
class QJsonArray;
class QStandardItemModel;

namespace Ui {
class ShangJianDialog;
}

// The put-up window "上件管理" (launcher tool 2): an order is put up (handed
// on to the retouch stage) by scanning its id into the big field, or by
// double-clicking it among the orders looked up by number on the left. The
// right table lists put-up records found by one criterion, and the orders
// put up here. Every search adds to its table; nothing empties them.
class ShangJianDialog : public QDialog
{
    Q_OBJECT
public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    ShangJianDialog(QWidget *parent, const ShopContext &shop, const Session &session);
    ~ShangJianDialog() override;

    const QList<LeftOrderData> &leftData() const { return m_lists.left; }
    const QList<RightOrderData> &rightData() const { return m_lists.right; }

    void refreshLeftTable();
    void refreshRightTable();

    // Order-list searches: the look-up by number (toLeft) fills the left
    // list; the criteria searches, the order number's among them, the right
    // one.
    void searchOrderNumber(const QString &keyword, bool toLeft);
    void search(OrderSearchType type, const QString &keyword);
    // The searches of the criteria box by their names.
    void searchShootDate(const QString &keyword) { search(OrderSearchType::ShootDate, keyword); }
    void searchSelectDate(const QString &keyword) { search(OrderSearchType::SelectDate, keyword); }
    void searchBookDate(const QString &keyword) { search(OrderSearchType::BookDate, keyword); }
    void searchShipDate(const QString &keyword) { search(OrderSearchType::ShipDate, keyword); }
    void queryOrderByShangjianDate(const QString &keyword) { search(OrderSearchType::PutUpDate, keyword); }
    void searchName(const QString &keyword) { search(OrderSearchType::Name, keyword); }
    void searchPhone(const QString &keyword) { search(OrderSearchType::Phone, keyword); }
    // Puts one order up by its id, as given.
    void postShangJian(const QString &orderId);

private slots:
    void on_pushButton_3_clicked();
    void queryShangjianCallBack(QNetworkReply *reply);
    void on_tableView_left_doubleClicked(QModelIndex index);

private:
    void initTableView();
    // Each reply goes to the list its own search was for: the look-up's by
    // number to the left one, the others' to the right one.
    bool showFound(bool toLeft, const QJsonArray &orders);

    const ShopContext m_shop;
    const Session m_session;
    Ui::ShangJianDialog *ui;
    bool m_isScanShangJian = false;  // the next put-up comes from the scan field
    QStandardItemModel *m_leftModel = nullptr;
    QStandardItemModel *m_rightModel = nullptr;
    QNetworkAccessManager *m_manager = nullptr;  // the put-ups
    WindowWork *m_work = nullptr;  // the export, off the window's thread
    OrderSearchView *m_search = nullptr;  // the scan, the order number and the criteria
    PutUpLists m_lists;
};

#endif // SHANGJIANDIALOG_H
