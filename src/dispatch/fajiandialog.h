#ifndef FAJIANDIALOG_H
#define FAJIANDIALOG_H

#include "codeimageinfo.h"
#include "labelprinter.h"
#include "ordersearch.h"
#include "productassignment.h"
#include "sendoutrecords.h"
#include "session.h"
#include "shopcontext.h"

#include <QByteArray>
#include <QDialog>
#include <QList>
#include <QModelIndex>
#include <QNetworkRequest>
#include <QPair>
#include <QString>
#include <QVector>

class OrderSearchView;
class QJsonArray;
class QJsonObject;
class QNetworkAccessManager;
class QNetworkReply;
class QPaintEvent;
class QStandardItemModel;
class WindowWork;

namespace Ui {
class FaJianDialog;
}

// The send-out window "发件管理" (launcher tool 3): orders are found by
// scanning their id, by number or by one of seven criteria; a click on an
// order shows its products, each with a print shop (冲印公司) and a factory
// (后期工厂) to choose, and a first row that chooses them for all. The choices
// are submitted to the back end, and barcode labels are printed for the
// ticked products.
class FaJianDialog : public QDialog
{
    Q_OBJECT
public:
    // Works for `shop` and the user of `session`, whatever the launcher
    // switches to later.
    FaJianDialog(QWidget *parent, const ShopContext &shop, const Session &session);
    ~FaJianDialog() override;

    const SendOutOrders &orders() const { return m_orders; }
    const ProductAssignment &assignment() const { return m_assignment; }
    int currentRow() const { return m_currentRow; }

    // Widths of the 13 product columns for a table `tableWidth` pixels wide.
    static QVector<int> columnWidths(int tableWidth);

    // The order-list search of a criterion of the box (shown on its button).
    void search(OrderSearchType type, const QString &keyword);
    // The same searches by their names.
    void searchOrderNumber(const QString &keyword) { search(OrderSearchType::OrderNumber, keyword); }
    void searchShootDate(const QString &keyword) { search(OrderSearchType::ShootDate, keyword); }
    void searchSampleDate(const QString &keyword) { search(OrderSearchType::SelectDate, keyword); }
    void searchBookDate(const QString &keyword) { search(OrderSearchType::BookDate, keyword); }
    void searchShipDate(const QString &keyword) { search(OrderSearchType::ShipDate, keyword); }
    void searchName(const QString &keyword) { search(OrderSearchType::Name, keyword); }
    void searchPhone(const QString &keyword) { search(OrderSearchType::Phone, keyword); }
    void postQueryOrderID(const QString &orderId);
    void postQueryProducts(const QString &orderId);
    int getRowOfOrder(const QString &orderId) const;
    void refreshLeftTable();
    // Shows the products of order `page` (which must be the current row).
    void refreshRightTable(int page);
    // Draws `pictures` (product id, picture file) and prints `infos`, one
    // label a page, on a pool; the window says how it went when it has.
    void printCodeImages(const QList<CodeImageInfo> &infos, const QList<QPair<QString, QString>> &pictures = {});
    static QString getCodeImagePath(const QString &goodsId);
    // Prints an HTML page on A4 after a print dialog.
    void printHtml(const QString &html);

protected:
    void paintEvent(QPaintEvent *event) override;

private slots:
    void on_pushButton_excel_clicked();
    void queryProductsCallBack(QNetworkReply *reply);
    void querySendToShopCallBack(QNetworkReply *reply);
    void on_tableView_left_clicked(QModelIndex index);
    void on_pushButton_submit_clicked();
    void on_pushButton_print_clicked();
    void queryOrderIDCallBack(QNetworkReply *reply);
    void setAllPrintShop(int index);
    void setAllFactory(int index);

private:
    // The end of a print run: what went wrong, or where the labels went.
    void labelsPrinted(const LabelPrinter::Result &result);
    void initTableView();
    bool showFound(const QJsonArray &orders, const QJsonObject &reply);
    void restoreCriteriaButton();
    // Posts a request made by BackendRequest::make (which sets both headers);
    // the reply goes to `handler`.
    void post(const QNetworkRequest &request, const QByteArray &body, void (FaJianDialog::*handler)(QNetworkReply *));
    void fillProductRow(int row, int product);
    void showAssignmentChoices();

    const ShopContext m_shop;
    const Session m_session;
    Ui::FaJianDialog *ui;
    QNetworkAccessManager *m_manager = nullptr;  // scans, products and submissions
    // The window's own work off its thread: the labels printed, the export.
    WindowWork *m_work = nullptr;
    OrderSearchView *m_search = nullptr;  // the scan, the order number and the criteria
    QStandardItemModel *m_leftModel = nullptr;
    SendOutOrders m_orders;              // the order table and each order's products
    ProductAssignment m_assignment;      // the products shown, with their choices
    QList<PrintShopInfo> m_printShops;
    QList<FactoryInfo> m_factories;
    int m_currentRow = 0;
    QModelIndex m_currentIndex;
};

#endif // FAJIANDIALOG_H
