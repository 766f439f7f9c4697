#include "shangjiandialog.h"
#include "ui_shangjiandialog.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "dispatchfields.h"
#include "dispatchlog.h"
#include "dispatchrequests.h"
#include "dispatchsearch.h"
#include "dispatchtable.h"
#include "ordersearchpanel.h"
#include "spreadsheetexport.h"
#include "windowrelay.h"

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

void warn(QWidget *window, const QString &text)
{
    AppMessageBox::information(window, QStringLiteral("警告"), text);
}
} // namespace

ShangJianDialog::ShangJianDialog(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent, Qt::WindowFlags()), m_shop(shop), m_session(session), ui(new Ui::ShangJianDialog)
{
    ui->setupUi(this);
    WindowRelay::cutOnClose(this);
    initTableView();
    m_manager = new QNetworkAccessManager(this);
    m_search = new OrderSearchPanel(this, m_session, &BackendActions::order_list);
    m_search->addButton(ui->pushButton_2);
    m_search->addButton(ui->pushButton);
    const auto scanned = [this](const QString &orderId) {
        m_isScanShangJian = true;
        postShangJian(orderId);
    };
    m_criteria = std::make_unique<DispatchSearch>(
            DispatchSearch::putUpCriteria(), DispatchSearch::fieldsOf(ui),
            DispatchSearch::Actions{scanned, [this] { on_pushButton_clicked(); }, [this] { on_pushButton_2_clicked(); }},
            m_search);
}

ShangJianDialog::~ShangJianDialog()
{
    delete ui;
}

void ShangJianDialog::initTableView()
{
    setWindowFlags(Qt::WindowFlags());
    setWindowTitle(QStringLiteral("上件管理"));
    m_leftModel = DispatchTable::attach(ui->tableView_left, LeftOrderData::headers(), this);
    ui->tableView_left->setColumnWidth(0, 200);
    ui->tableView_left->setColumnWidth(1, 150);
    m_rightModel = DispatchTable::attach(ui->tableView_right, RightOrderData::headers(), this);
    ui->tableView_right->setColumnWidth(0, 200);
    ui->tableView_right->setColumnWidth(4, 150);
    DispatchFields::keepRoomForCriteria(ui->lineEdit_orderid2);
}

void ShangJianDialog::refreshLeftTable()
{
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

// --- Criteria box -------------------------------------------------------------------

void ShangJianDialog::on_comboBox_currentIndexChanged(int index)
{
    DispatchFields::criterionChanged(ui->lineEdit_orderid2, m_criteria->isDateEntry(index), this,
                                     [this](const QString &date) { on_newDate(date); });
}

void ShangJianDialog::on_newDate(QString date)
{
    ui->lineEdit_orderid2->setText(date);
}

// --- Searches -------------------------------------------------------------------------

void ShangJianDialog::on_pushButton_clicked()
{
    const QString text = ui->lineEdit_orderid->text();
    if (m_search->hasKeyword(text.trimmed(), QStringLiteral("请输入订单号")))
        searchOrderNumber(text, true);
}

void ShangJianDialog::on_pushButton_2_clicked()
{
    m_isLeftSearch = false;
    const QString text = ui->lineEdit_orderid2->text();
    if (const std::optional<OrderSearchType> type = m_criteria->criteriaSearch(text))
        search(*type, text);
}

void ShangJianDialog::searchOrderNumber(const QString &keyword, bool toLeft)
{
    QByteArray body = PutUpRequests::searchBody(m_session, m_shop, OrderSearchType::OrderNumber, keyword);
    m_isLeftSearch = toLeft;
    postDataFunc(body);
}

void ShangJianDialog::search(OrderSearchType type, const QString &keyword)
{
    // The order number's results go to the right list here too.
    if (type == OrderSearchType::OrderNumber) {
        searchOrderNumber(keyword, false);
        return;
    }
    QByteArray body = PutUpRequests::searchBody(m_session, m_shop, type, keyword);
    postDataFunc(body);
}

// Searches overlap (Return searches even while a button is busy), so each
// reply goes to the list its own search was for: the look-up's to the left
// one, the others' to the right one.
void ShangJianDialog::postDataFunc(QByteArray &body)
{
    const bool toLeft = m_isLeftSearch;
    m_search->send(body, toLeft ? ui->pushButton : ui->pushButton_2,
                   [this, toLeft](const QJsonArray &orders, const QJsonObject &) {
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
                   });
}

// --- Putting up ----------------------------------------------------------------------

void ShangJianDialog::keyPressEvent(QKeyEvent *event)
{
    m_criteria->keyPress(event, focusWidget());
}

void ShangJianDialog::on_tableView_left_doubleClicked(QModelIndex index)
{
    m_isScanShangJian = false;
    const int row = index.row();
    if (row >= 0 && row < m_lists.left.size()) {
        const QString orderId = m_lists.left.at(row).orderID;
        postShangJian(orderId);
        qCDebug(lcDispatch) << "leftDataList[row].orderID" << orderId;
        m_lists.removeLeft(row);
    }
    refreshLeftTable();
}

void ShangJianDialog::postShangJian(const QString &orderId)
{
    const QByteArray body = PutUpRequests::putUpBody(m_session, m_shop, orderId);
    QNetworkReply *reply = BackendRequest::post(m_manager, m_session.actions.gotodigitalid_post, body);
    reply->setProperty(kScanned, m_isScanShangJian);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { queryShangjianCallBack(reply); });
    qCDebug(lcDispatch) << "shangjian url:" << m_session.actions.gotodigitalid_post;
    qCDebug(lcDispatch) << "shangjian paras:" << body;
}

void ShangJianDialog::queryShangjianCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this))
        return;
    qCDebug(lcDispatch).noquote() << "shangjian back Json:" << r.logText();
    if (r.isObject) {
        const bool accepted = r.ok();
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
    const QString name = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral("上件导出文件");
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    SpreadsheetExport::Table table;
    table.headers = DispatchTable::headers(m_rightModel);
    table.rows = DispatchTable::rows(m_rightModel);
    SpreadsheetExport::askAndWrite(ui->tableView_right, documents, name + QStringLiteral(".xlsx"), table);
}
