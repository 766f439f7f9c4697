#include "batchdeleteorder.h"
#include "ui_batchdeleteorder.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "deletionprogressview.h"
#include "fileoperation.h"
#include "formbody.h"
#include "globals.h"
#include "ordersearch.h"

#include <QAction>
#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>

namespace {
const QString kTickedStyle = QStringLiteral("selection-background-color: rgb(135, 206, 250);selection-color:black;");
const QString kUntickedStyle = QStringLiteral("selection-background-color: rgb(248, 248, 255);selection-color:black;");

QStandardItem *tickItem(bool checked)
{
    auto *item = new QStandardItem;
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}
} // namespace

BatchDeleteOrder::BatchDeleteOrder(QWidget *parent)
    : QDialog(parent), ui(new Ui::BatchDeleteOrder)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Widget);

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("分件"), QStringLiteral("预约单号"), QStringLiteral("所属门店"),
                                        QStringLiteral("服务次数"), QStringLiteral("客人姓名"), QStringLiteral("摄影师"),
                                        QStringLiteral("化妆师"), QStringLiteral("设计师"), QStringLiteral("样前对比片师"),
                                        QStringLiteral("样后修片师"), QStringLiteral("套系"), QStringLiteral("套系金额"),
                                        QStringLiteral("订单现售价"), QStringLiteral("订单路径")});
    ui->tableView->setModel(m_model);
    ui->tableView->setSelectionBehavior(QAbstractItemView::SelectRows);
    ui->tableView->setSelectionMode(QAbstractItemView::SingleSelection);
    ui->tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);

    connect(ui->searchButton, &QPushButton::clicked, this, &BatchDeleteOrder::clickSearch);
    connect(ui->cancelButton, &QPushButton::clicked, this, &BatchDeleteOrder::clickCancel);
    ui->tableView->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &BatchDeleteOrder::showMouseRightButton);

    m_openDirAction = new QAction(QStringLiteral("打开订单目录"), this);
    connect(m_openDirAction, &QAction::triggered, this, &BatchDeleteOrder::openOrderDir);
    m_contextMenu = new QMenu(ui->tableView);
    m_contextMenu->addAction(m_openDirAction);

    ui->progressBar->setValue(0);
    ui->progressBar->hide();
    ui->label->hide();
    ui->label_finishOrdersNum->hide();
    ui->groupBox->hide();

    m_deletion = new DeletionProgressView(ui->groupBox, ui->progressBar, ui->label, this);
}

BatchDeleteOrder::~BatchDeleteOrder()
{
    delete m_contextMenu;
    delete m_openDirAction;
    delete ui;
}

OrderPhotoDeleter *BatchDeleteOrder::deleter() const
{
    return m_deletion->deleter();
}

// --- Search ---------------------------------------------------------------------

QByteArray BatchDeleteOrder::searchBody(const QDate &start, const QDate &end)
{
    return FormBody()
        .add(QStringLiteral("token"), g_token)
        .add(QStringLiteral("shopid"), g_shopId)
        .add(QStringLiteral("eid"), g_eid)
        .add(QStringLiteral("personid"), g_eid)
        .add(QStringLiteral("uid"), g_uid)
        .add(QStringLiteral("superid"), g_superId)
        .add(QStringLiteral("starttime"), start.toString(QStringLiteral("yyyy-MM-dd")))
        .add(QStringLiteral("endtime"), end.toString(QStringLiteral("yyyy-MM-dd")));
}

void BatchDeleteOrder::clickSearch()
{
    if (m_isSearching)
        return;
    ui->searchButton->setEnabled(false);
    ui->searchButton->setText(QStringLiteral("检索中..."));
    QByteArray body = searchBody(ui->calendar->selectedDate(), ui->calendar_2->selectedDate());
    m_isSearching = true;
    postDataFunc(body);
}

void BatchDeleteOrder::postDataFunc(QByteArray &body)
{
    if (!m_manager) {
        m_manager = new QNetworkAccessManager(this);
        connect(m_manager, &QNetworkAccessManager::finished, this, &BatchDeleteOrder::queryCallBack);
    }
    BackendRequest::post(m_manager, g_url_order_list2, body);
    qDebug() << "Query OrderID Url:" << g_url_order_list2;
    qDebug() << "Query OrderID Paras:" << body;
}

void BatchDeleteOrder::restoreSearchButton()
{
    ui->searchButton->setEnabled(true);
    ui->searchButton->setText(QStringLiteral("检索"));
    m_isSearching = false;
}

void BatchDeleteOrder::queryCallBack(QNetworkReply *reply)
{
    reply->deleteLater();
    QList<OrderInfo> rows;
    const bool ok = OrderSearch::applyReply(reply, rows, OrderInfo::Source::Deletion);
    if (ok) {
        m_orderList = rows;
        for (int i = 0; i < m_orderList.size(); ++i)
            qDebug() << "添加了一个：" << i;
        refreshTableView();
        if (m_orderList.isEmpty())
            AppMessageBox::information(nullptr, QStringLiteral("提示"), QStringLiteral("没有查询到任何订单"));
    }
    restoreSearchButton();
}

// --- Result table ---------------------------------------------------------------

void BatchDeleteOrder::refreshTableView()
{
    m_model->removeRows(0, m_model->rowCount());
    for (const OrderInfo &o : qAsConst(m_orderList)) {
        const QStringList texts{o.orderPayForKey, o.storesName, o.serviceTimes, o.customerName, o.role1,
                                o.role2, o.role10, o.tiaoseName, o.tiaoxiName, o.comboName,
                                o.orderBasePrice, o.orderPrice, o.orderPath};
        QList<QStandardItem *> items{tickItem(o.checked)};
        for (const QString &text : texts)
            items << new QStandardItem(text);
        // Every column but the order path is centred.
        for (int c = 0; c < 13; ++c)
            items.at(c)->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow(items);
    }
}

bool BatchDeleteOrder::hasCheckedOrder() const
{
    for (const OrderInfo &o : m_orderList) {
        if (o.checked)
            return true;
    }
    return false;
}

void BatchDeleteOrder::setTick(int row, bool checked)
{
    m_orderList[row].checked = checked;
    m_model->setItem(row, 0, tickItem(checked));
}

void BatchDeleteOrder::on_tableView_clicked(QModelIndex index)
{
    const int row = index.row();
    if (row < 0 || row >= m_orderList.size())
        return;
    const bool checked = !m_orderList.at(row).checked;
    setTick(row, checked);
    ui->tableView->setStyleSheet(checked ? kTickedStyle : kUntickedStyle);
}

void BatchDeleteOrder::on_pushButton_selectAll_clicked()
{
    for (int row = 0; row < m_orderList.size(); ++row)
        setTick(row, true);
}

void BatchDeleteOrder::on_pushButton_selectOpposite_clicked()
{
    for (int row = 0; row < m_orderList.size(); ++row)
        setTick(row, !m_orderList.at(row).checked);
}

void BatchDeleteOrder::on_tableView_doubleClicked(QModelIndex) {}

void BatchDeleteOrder::showMouseRightButton(QPoint)
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (!index.isValid() || index.row() >= m_orderList.size())
        return;
    m_openDirAction->setEnabled(!m_orderList.at(index.row()).orderPath.isEmpty());
    m_contextMenu->popup(QCursor::pos());
}

void BatchDeleteOrder::openOrderDir()
{
    const QModelIndex index = ui->tableView->currentIndex();
    if (index.isValid() && index.row() < m_orderList.size())
        FileOperation::openFileDir(m_orderList.at(index.row()).orderPath);
}

void BatchDeleteOrder::clickCancel()
{
    close();
}

void BatchDeleteOrder::showWidget()
{
    show();
}

// --- Deletion -------------------------------------------------------------------

void BatchDeleteOrder::on_pushButton_separate_clicked()
{
    if (!hasCheckedOrder()) {
        AppMessageBox::information(nullptr, QString(), QStringLiteral("请选择订单"));
        return;
    }
    startDel();
}

void BatchDeleteOrder::startDel()
{
    m_deletion->startDel(m_orderList);
}

// --- Window -----------------------------------------------------------------------

QVector<int> BatchDeleteOrder::columnWidths(int w)
{
    QVector<int> widths(14);
    widths[0] = 60;
    if (w * 0.13 >= 130) {
        const int r = w - 60;
        const auto part = [r](double f) { return int(r * f); };
        widths[1] = part(0.13);
        widths[2] = part(0.09);
        widths[3] = part(0.06);
        for (int c = 4; c <= 7; ++c)
            widths[c] = part(0.09);
        for (int c = 8; c <= 12; ++c)
            widths[c] = part(0.1);
        widths[13] = part(0.32);
    } else {
        const int r = w - 190;
        const auto part = [r](double f) { return int(r * f); };
        widths[1] = 130;
        widths[2] = part(0.113);
        widths[3] = part(0.06);
        for (int c = 4; c <= 6; ++c)
            widths[c] = part(0.113);
        widths[7] = part(0.1243);
        for (int c = 8; c <= 12; ++c)
            widths[c] = part(0.12143);
        widths[13] = part(0.4);
    }
    return widths;
}

void BatchDeleteOrder::paintEvent(QPaintEvent *event)
{
    const QVector<int> widths = columnWidths(ui->tableView->width());
    for (int c = 0; c < widths.size(); ++c)
        ui->tableView->setColumnWidth(c, widths.at(c));
    QDialog::paintEvent(event);
}

void BatchDeleteOrder::closeEvent(QCloseEvent *event)
{
    // Running deletions belong to no window and carry on; the process-wide
    // thread pool belongs to the sorting windows and is left alone.
    qDebug() << "要关闭窗口了";
    event->accept();
}
