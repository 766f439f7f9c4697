#include "batchdeleteorder.h"
#include "ui_batchdeleteorder.h"

#include "appmessagebox.h"
#include "deletionprogressview.h"
#include "formbody.h"
#include "orderphotodeleter.h"
#include "orderresulttable.h"
#include "ordersearchpanel.h"
#include "windowrelay.h"

#include <QCloseEvent>

BatchDeleteOrder::BatchDeleteOrder(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent), m_shop(shop), m_session(session), ui(new Ui::BatchDeleteOrder)
{
    ui->setupUi(this);
    WindowRelay::cutOnClose(this);
    setWindowFlags(Qt::Widget);

    // The tick column says what a tick does here.
    QStringList headers = OrderResultTable::orderHeaders(false);
    headers[0] = QStringLiteral("删除");
    m_table = new OrderResultTable(ui->tableView, m_orderList, headers,
                                   [](const OrderInfo &o) { return OrderResultTable::orderTexts(o, false); }, this);
    // The search sends no text: the window itself holds the focus while the
    // search is out, and gives it back to "检索" after (also where no window
    // manager makes the window active, so the button has the focus without
    // hasFocus()).
    m_search = new OrderSearchPanel(this, m_session, &BackendActions::order_list2);
    m_search->setRefusalPrefix(QStringLiteral("检索错误："));
    m_search->addButton(ui->searchButton, this);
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

QByteArray BatchDeleteOrder::searchBody(const Session &session, const ShopContext &shop, const QDate &start,
                                        const QDate &end)
{
    return FormBody()
        .add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("eid"), shop.eid)
        .add(QStringLiteral("personid"), shop.eid)
        .add(QStringLiteral("uid"), session.uid)
        .add(QStringLiteral("superid"), shop.superId)
        .add(QStringLiteral("starttime"), start.toString(QStringLiteral("yyyy-MM-dd")))
        .add(QStringLiteral("endtime"), end.toString(QStringLiteral("yyyy-MM-dd")));
}

void BatchDeleteOrder::clickSearch()
{
    if (m_search->isSearching())
        return;
    QByteArray body = searchBody(m_session, m_shop, ui->calendar->selectedDate(), ui->calendar_2->selectedDate());
    postDataFunc(body);
}

void BatchDeleteOrder::postDataFunc(QByteArray &body)
{
    // A reply without orders empties the list, and the table with it.
    m_search->send(body, ui->searchButton, [this](const QJsonArray &rows, const QJsonObject &) {
        m_table->setOrders(OrderInfo::fromOrderItems(rows, OrderInfo::Source::Deletion));
        return true;
    });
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
        AppMessageBox::information(this, QString(), QStringLiteral("请选择订单"));
        return;
    }
    // One question per click: a click while the folders are checked waits
    // for that run's question.
    if (deleter() && deleter()->isPlanning())
        return;
    startDel();
}

QString BatchDeleteOrder::deletionQuestion(int orders, int folders)
{
    QString text = QStringLiteral("将删除 %1 个订单的 %1 个文件夹。\n文件夹内的照片和文件将全部删除，无法恢复。").arg(folders);
    if (orders > folders)
        text += QStringLiteral("\n另有 %1 个选中的订单不删除，删除结束后列出原因。").arg(orders - folders);
    return text + QStringLiteral("\n\n确定删除吗？");
}

// Whole order folders go, and the backup keeps only the camera photos: one
// question, once the folders are checked and before anything is removed,
// with No as the default. A click that would remove nothing asks nothing;
// the run says why.
bool BatchDeleteOrder::confirmDeletion(const OrderPhotoDeleter::Plan &plan)
{
    const int ticked = plan.toDelete.size() + plan.skipped.size();
    return AppMessageBox::question(this, QStringLiteral("警告"), deletionQuestion(ticked, plan.toDelete.size()),
                                   QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes;
}

void BatchDeleteOrder::startDel()
{
    // The order folders are checked on a pool; the window goes on answering.
    m_deletion->startDel(m_orderList, m_shop, m_session,
                         [this](const OrderPhotoDeleter::Plan &plan) { return confirmDeletion(plan); });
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
    event->accept();
}
