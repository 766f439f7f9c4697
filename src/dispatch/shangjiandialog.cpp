#include "shangjiandialog.h"
#include "ui_shangjiandialog.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "dispatchfields.h"
#include "dispatchrequests.h"
#include "dispatchtable.h"
#include "ordersearchpanel.h"
#include "spreadsheetexport.h"
#include "windowrelay.h"

#include <QDate>
#include <QDebug>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QKeyEvent>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>
#include <QStandardPaths>

namespace {
// The warning the criteria box gives for an empty value, entry by entry.
// Entries 1 to 5 take a date from the calendar popup.
const char16_t *const kEmptyWarnings[] = {u"请输入订单号", u"请选择日期", u"请选择日期", u"请选择日期",
                                          u"请选择日期",   u"请选择日期", u"请输入姓名", u"请输入电话"};
const int kCriteriaCount = int(sizeof kEmptyWarnings / sizeof kEmptyWarnings[0]);

bool isDateCriterion(int index)
{
    return index >= 1 && index <= 5;
}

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
    DispatchFields::criterionChanged(ui->lineEdit_orderid2, isDateCriterion(index), this,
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
    const int index = ui->comboBox->currentIndex();
    if (index < 0 || index >= kCriteriaCount)
        return;
    if (!m_search->hasKeyword(text, QString::fromUtf16(kEmptyWarnings[index])))
        return;
    // The search of each entry of the criteria box; the first is the order
    // number, whose results go to the right list here.
    using Search = void (ShangJianDialog::*)(const QString &);
    static const Search searches[] = {nullptr,
                                      &ShangJianDialog::searchShootDate,
                                      &ShangJianDialog::searchSelectDate,
                                      &ShangJianDialog::searchBookDate,
                                      &ShangJianDialog::searchShipDate,
                                      &ShangJianDialog::queryOrderByShangjianDate,
                                      &ShangJianDialog::searchName,
                                      &ShangJianDialog::searchPhone};
    if (index == 0)
        searchOrderNumber(text, false);
    else
        (this->*searches[index])(text);
}

void ShangJianDialog::searchOrderNumber(const QString &keyword, bool toLeft)
{
    QByteArray body = PutUpRequests::searchBody(m_session, m_shop, OrderSearchType::OrderNumber, keyword);
    m_isLeftSearch = toLeft;
    postDataFunc(body);
}

void ShangJianDialog::searchRight(OrderSearchType type, const QString &keyword)
{
    QByteArray body = PutUpRequests::searchBody(m_session, m_shop, type, keyword);
    postDataFunc(body);
}

void ShangJianDialog::searchShootDate(const QString &keyword)
{
    searchRight(OrderSearchType::ShootDate, keyword);
}

void ShangJianDialog::searchSelectDate(const QString &keyword)
{
    searchRight(OrderSearchType::SelectDate, keyword);
}

void ShangJianDialog::searchBookDate(const QString &keyword)
{
    searchRight(OrderSearchType::BookDate, keyword);
}

void ShangJianDialog::searchShipDate(const QString &keyword)
{
    searchRight(OrderSearchType::ShipDate, keyword);
}

void ShangJianDialog::queryOrderByShangjianDate(const QString &keyword)
{
    searchRight(OrderSearchType::PutUpDate, keyword);
}

void ShangJianDialog::searchName(const QString &keyword)
{
    searchRight(OrderSearchType::Name, keyword);
}

void ShangJianDialog::searchPhone(const QString &keyword)
{
    searchRight(OrderSearchType::Phone, keyword);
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
    // Only Return acts; every other key stops here, so Escape keeps the window open.
    if (event->key() != Qt::Key_Return)
        return;
    QWidget *focus = focusWidget();
    if (focus == ui->lineEdit) {
        const QString scanned = DispatchFields::takeScan(ui->lineEdit);
        if (scanned.isEmpty())
            return;
        m_isScanShangJian = true;
        postShangJian(scanned);
    } else if (focus == ui->lineEdit_orderid) {
        on_pushButton_clicked();
    } else if (focus == ui->lineEdit_orderid2) {
        on_pushButton_2_clicked();
    }
}

void ShangJianDialog::on_tableView_left_doubleClicked(QModelIndex index)
{
    m_isScanShangJian = false;
    const int row = index.row();
    if (row >= 0 && row < m_lists.left.size()) {
        const QString orderId = m_lists.left.at(row).orderID;
        postShangJian(orderId);
        qDebug() << "leftDataList[row].orderID" << orderId;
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
    qDebug() << "shangjian url:" << m_session.actions.gotodigitalid_post;
    qDebug() << "shangjian paras:" << body;
}

void ShangJianDialog::queryShangjianCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    const BackendReply r = BackendReply::read(reply);
    if (r.showNetworkError(this))
        return;
    qDebug() << "shangjian back Json:" << QString::fromUtf8(QJsonDocument(r.object).toJson());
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
