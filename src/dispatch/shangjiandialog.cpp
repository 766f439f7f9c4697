/*
 * Drives the put-up window: it searches for orders, posts put-ups, merges the replies into m_lists
 * and exports the right table. Search replies come back through m_search to showFound(), while
 * put-ups go out in postShangJian() and come back in queryShangjianCallBack(). Both tables are
 * redrawn from m_lists after a change, so the lists are the data and the tables only show them.
 * m_isScanShangJian must be set before postShangJian() is called, because its value is copied onto
 * the reply there.
 */
#include "shangjiandialog.h"
#include "ui_shangjiandialog.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "dispatchlog.h"
#include "dispatchrequests.h"
#include "dispatchsearchrow.h"
#include "dispatchtable.h"
#include "ordersearchview.h"
#include "spreadsheetexport.h"
#include "windowjobs.h"
#include "windowwork.h"

#include <QDate>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>
#include <QStandardPaths>

namespace {
// Put-ups overlap (each has a request of its own), so every reply carries
// whether its put-up came from the scan field.
const char kScanned[] = "scanned";

// The entries of the criteria box, in the box's order: 预约单号, 拍摄日期,
// 选片日期, 预约日期, 发货日期, 上件日期, 姓名, 电话.
const QVector<OrderSearchType> kCriteria{OrderSearchType::OrderNumber, OrderSearchType::ShootDate,
                                         OrderSearchType::SelectDate,  OrderSearchType::BookDate,
                                         OrderSearchType::ShipDate,    OrderSearchType::PutUpDate,
                                         OrderSearchType::Name,        OrderSearchType::Phone};

void warn(QWidget *window, const QString &text)
{
    AppMessageBox::warning(window, QStringLiteral("警告"), text);
}
} // namespace

ShangJianDialog::ShangJianDialog(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent, Qt::WindowFlags()), m_shop(shop), m_session(session), ui(new Ui::ShangJianDialog)
{
    // Has to come first: the table set-up and the search rows below use the widgets it creates.
    ui->setupUi(this);
    initTableView();
    m_manager = new QNetworkAccessManager(this);
    // A workbook under way is written without the window.
    m_work = WindowJobs::of(this)->work(QStringLiteral("上件管理"));
    m_search = new OrderSearchView(this, m_session, &BackendActions::order_list, DispatchSearchRow::widgets(ui));
    OrderSearchView::ScanRow row = DispatchSearchRow::scanRow(ui, kCriteria);
    // Sets the flag before posting, so that this put-up's reply is marked as scanned.
    row.scanned = [this](const QString &orderId) {
        m_isScanShangJian = true;
        postShangJian(orderId);
    };
    m_search->setScanRow(row);
    m_search->setBody([this](const OrderSearchView::Criteria &c) {
        return PutUpRequests::searchBody(m_session, m_shop, c.type, c.keyword);
    });
    // Uses the criteria the reply was asked with, not the window's present state, so a late reply
    // still reaches the right list.
    m_search->setFound([this](const OrderSearchView::Criteria &asked, const QJsonArray &orders, const QJsonObject &) {
        return showFound(asked.byNumber, orders);
    });
}

ShangJianDialog::~ShangJianDialog()
{
    // The Ui object is no QObject and has no parent to delete it.
    delete ui;
}

void ShangJianDialog::initTableView()
{
    // QDialog's constructor adds the Qt::Dialog type when no flags are given. Clearing the flags
    // removes it again, so with a parent this is an embedded child widget and not a window of its
    // own.
    setWindowFlags(Qt::WindowFlags());
    setWindowTitle(QStringLiteral("上件管理"));
    m_leftModel = DispatchTable::attach(ui->tableView_left, LeftOrderData::headers(), this);
    ui->tableView_left->setColumnWidth(0, 200);
    ui->tableView_left->setColumnWidth(1, 150);
    m_rightModel = DispatchTable::attach(ui->tableView_right, RightOrderData::headers(), this);
    ui->tableView_right->setColumnWidth(0, 200);
    ui->tableView_right->setColumnWidth(4, 150);
}

void ShangJianDialog::refreshLeftTable()
{
    // Table row i is entry i of m_lists.left. The double-click slot relies on this when it uses
    // the clicked row as a list index.
    QList<QStringList> rows;
    for (const LeftOrderData &d : m_lists.left)
        rows << d.columnTexts();
    DispatchTable::fill(ui->tableView_left, rows);
}

void ShangJianDialog::refreshRightTable()
{
    QList<QStringList> rows;
    for (const RightOrderData &d : m_lists.right)
        rows << d.columnTexts();
    DispatchTable::fill(ui->tableView_right, rows);
}

// --- Searches -------------------------------------------------------------------------

void ShangJianDialog::searchOrderNumber(const QString &keyword, bool toLeft)
{
    OrderSearchView::Criteria criteria;
    criteria.keyword = keyword;
    // Travels with the request and comes back as showFound()'s `toLeft`.
    criteria.byNumber = toLeft;
    m_search->send(criteria);
}

// The order number's results go to the right list here too.
void ShangJianDialog::search(OrderSearchType type, const QString &keyword)
{
    OrderSearchView::Criteria criteria;
    criteria.type = type;
    criteria.keyword = keyword;
    m_search->send(criteria);
}

// Searches overlap (Return searches even while a button is busy), so each
// reply goes to the list its own search was for.
bool ShangJianDialog::showFound(bool toLeft, const QJsonArray &orders)
{
    // Nothing found changes neither list, so the table is not redrawn.
    if (orders.isEmpty())
        return true;
    if (toLeft) {
        m_lists.addFound(orders);
        refreshLeftTable();
    } else {
        m_lists.addSearched(orders);
        refreshRightTable();
    }
    return true;
}

// --- Putting up ----------------------------------------------------------------------

void ShangJianDialog::on_tableView_left_doubleClicked(QModelIndex index)
{
    // The flag may still be true from an earlier scan; left so, the reply would count as scanned
    // and a successful put-up would show no box.
    m_isScanShangJian = false;
    const int row = index.row();
    if (row >= 0 && row < m_lists.left.size()) {
        const QString orderId = m_lists.left.at(row).orderID;
        postShangJian(orderId);
        qCDebug(lcDispatch) << "leftDataList[row].orderID" << orderId;
        // The row goes once the request is sent, without waiting for the reply. Removal comes last
        // because it moves the rows below up by one, after which `row` means another order.
        m_lists.removeLeft(row);
    }
    refreshLeftTable();
}

void ShangJianDialog::postShangJian(const QString &orderId)
{
    const QByteArray body = PutUpRequests::putUpBody(m_session, m_shop, orderId);
    QNetworkReply *reply = BackendRequest::post(m_manager, m_session.actions.gotodigitalid_post, body);
    // Fixes the flag's value for this request; a later scan or double-click may change the member
    // before the reply arrives. The finished signal comes from the event loop, so setting the
    // property after the post is early enough.
    reply->setProperty(kScanned, m_isScanShangJian);
    // With `this` as context, the connection ends with the window and the lambda never runs on a
    // destroyed dialog.
    connect(reply, &QNetworkReply::finished, this, [this, reply] { queryShangjianCallBack(reply); });
    qCDebug(lcDispatch) << "shangjian url:" << m_session.actions.gotodigitalid_post;
    qCDebug(lcDispatch) << "shangjian paras:" << body;
}

void ShangJianDialog::queryShangjianCallBack(QNetworkReply *reply)
{
    // Deletion is deferred because this runs from the reply's own signal and the reply is still
    // read below.
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this))
        return;
    qCDebug(lcDispatch).noquote() << "shangjian back Json:" << r.logText();
    if (r.isObject) {
        const bool accepted = r.ok();
        // Code "1002" is handled as already put up: the record is still merged into the right
        // list, but the message is shown even for a scan. So an accepted scan shows no box, a scan
        // answered "1002" shows one, and a double-click shows one in both cases.
        const bool alreadyUp = r.code == QLatin1String("1002");
        if (!accepted && !alreadyUp) {
            warn(this, r.message);
            return;
        }
        // A scanned put-up that succeeds goes on without a box, so the next scan can follow.
        if (alreadyUp || !reply->property(kScanned).toBool())
            AppMessageBox::information(this, QStringLiteral("提示"), r.message);
        m_lists.addPutUp(r.object.value(QLatin1String("order")).toObject());
        refreshRightTable();
    }
    OrderSearchPanel::showSearching(ui->pushButton_2, false);
}

// --- Export ----------------------------------------------------------------------------

void ShangJianDialog::on_pushButton_3_clicked()
{
    // On 5 March 2024 the offered name is "2024-03-05上件导出文件.xlsx"; the extension is added in the
    // call below.
    const QString name = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("上件导出文件");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    SpreadsheetExport::Table table;
    // Copies the headers and cells out of the model here, on the window's thread. The write works
    // on that copy, so replies that change the table meanwhile do not affect the file.
    table.headers = DispatchTable::headers(m_rightModel);
    table.rows = DispatchTable::rows(m_rightModel);
    SpreadsheetExport::askAndWrite(m_work, ui->tableView_right, documents, name + QStringLiteral(".xlsx"), table);
}
