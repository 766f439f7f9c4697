#include "batchdeleteorder.h"
#include "ui_batchdeleteorder.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "deletionprogressview.h"
#include "formbody.h"
#include "globals.h"
#include "orderresulttable.h"
#include "ordersearch.h"

#include <QCloseEvent>
#include <QDebug>
#include <QNetworkAccessManager>
#include <QNetworkReply>

BatchDeleteOrder::BatchDeleteOrder(QWidget *parent)
    : QDialog(parent), ui(new Ui::BatchDeleteOrder)
{
    ui->setupUi(this);
    setWindowFlags(Qt::Widget);

    m_table = new OrderResultTable(ui->tableView, m_orderList, OrderResultTable::orderHeaders(false),
                                   [](const OrderInfo &o) { return OrderResultTable::orderTexts(o, false); }, this);
    connect(ui->searchButton, &QPushButton::clicked, this, &BatchDeleteOrder::clickSearch);
    connect(ui->cancelButton, &QPushButton::clicked, this, &BatchDeleteOrder::clickCancel);
    connect(ui->tableView, &QWidget::customContextMenuRequested, this, &BatchDeleteOrder::showMouseRightButton);

    ui->label_finishOrdersNum->hide();
    m_deletion = new DeletionProgressView(ui->groupBox, ui->progressBar, ui->label, this);
}

BatchDeleteOrder::~BatchDeleteOrder()
{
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
    m_table->refresh();
}

bool BatchDeleteOrder::hasCheckedOrder() const
{
    return m_table->hasCheckedOrder();
}

void BatchDeleteOrder::on_tableView_clicked(QModelIndex index)
{
    m_table->toggle(index);
}

void BatchDeleteOrder::on_pushButton_selectAll_clicked()
{
    m_table->selectAll();
}

void BatchDeleteOrder::on_pushButton_selectOpposite_clicked()
{
    m_table->selectOpposite();
}

void BatchDeleteOrder::on_tableView_doubleClicked(QModelIndex) {}

void BatchDeleteOrder::showMouseRightButton(QPoint)
{
    m_table->showContextMenu();
}

void BatchDeleteOrder::openOrderDir()
{
    m_table->openCurrentOrderDir();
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
    return OrderResultTable::columnWidths(w, 14);
}

void BatchDeleteOrder::paintEvent(QPaintEvent *event)
{
    m_table->setColumnWidths(columnWidths(ui->tableView->width()));
    QDialog::paintEvent(event);
}

void BatchDeleteOrder::closeEvent(QCloseEvent *event)
{
    // Running deletions belong to no window and carry on; the process-wide
    // thread pool belongs to the sorting windows and is left alone.
    qDebug() << "要关闭窗口了";
    event->accept();
}
