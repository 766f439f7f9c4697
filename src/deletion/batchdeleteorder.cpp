#include "batchdeleteorder.h"
#include "ui_batchdeleteorder.h"

#include "appmessagebox.h"
#include "deletionprogressview.h"
#include "formbody.h"
#include "orderphotodeleter.h"
#include "orderresulttable.h"
#include "ordersearchview.h"
#include "stallline.h"
#include "windowjobs.h"

#include <QCloseEvent>
#include <QJsonArray>

BatchDeleteOrder::BatchDeleteOrder(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent), m_shop(shop), m_session(session), ui(new Ui::BatchDeleteOrder)
{
    ui->setupUi(this);
    WindowJobs::of(this);
    setWindowFlags(Qt::Widget);

    // The search sends no text: the window itself holds the focus while the
    // search is out, and gives it back to "检索" after (also where no window
    // manager makes the window active, so the button has the focus without
    // hasFocus()).
    OrderSearchView::Widgets widgets;
    widgets.calendar = ui->calendar;
    widgets.until = ui->calendar_2;
    widgets.searchButton = ui->searchButton;
    widgets.focusKeeper = this;
    widgets.cancelButton = ui->cancelButton;
    widgets.table = ui->tableView;
    widgets.selectAll = ui->pushButton_selectAll;
    widgets.selectOpposite = ui->pushButton_selectOpposite;
    m_search = new OrderSearchView(this, m_session, &BackendActions::order_list2, widgets);
    m_search->panel()->setRefusalPrefix(QStringLiteral("检索错误："));
    m_search->setBody(
        [this](const OrderSearchView::Criteria &c) { return searchBody(m_session, m_shop, c.from, c.until); });
    // A reply without orders empties the list, and the table with it.
    m_search->setFound([this](const OrderSearchView::Criteria &, const QJsonArray &rows, const QJsonObject &) {
        m_table->setOrders(OrderInfo::fromOrderItems(rows, OrderInfo::Source::Deletion));
        return true;
    });
    // The tick column says what a tick does here.
    QStringList headers = OrderResultTable::orderHeaders(false);
    headers[0] = QStringLiteral("删除");
    m_table = new OrderResultTable(ui->tableView, m_orderList, headers,
                                   [](const OrderInfo &o) { return OrderResultTable::orderTexts(o, false); }, this);
    m_search->setRows(m_table->rows());

    ui->label_finishOrdersNum->hide();
    // Below the progress group, which is too low for a second line: a check
    // or a log that does not answer is named there.
    m_deletion = new DeletionProgressView(ui->groupBox, ui->progressBar, ui->label, StallLine::below(ui->groupBox),
                                          this);
    // A deleted order's row says so, and a second run leaves it out.
    connect(m_deletion, &DeletionProgressView::foldersRemoved, m_table, &OrderResultTable::markDeleted);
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

// --- Result table ---------------------------------------------------------------

void BatchDeleteOrder::refreshTableView()
{
    m_table->refresh();
}

bool BatchDeleteOrder::hasCheckedOrder() const
{
    return m_table->hasCheckedOrder();
}

// --- Deletion -------------------------------------------------------------------

void BatchDeleteOrder::on_pushButton_separate_clicked()
{
    if (!hasCheckedOrder()) {
        AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请选择订单"));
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
    QString text = QStringLiteral("将删除 %1 个订单的 %1 个文件夹。\n文件夹内的照片和文件将全部删除，无法恢复。"
                                  "\n备份路径下的订单照片保留，不删除。")
                       .arg(folders);
    if (orders > folders)
        text += QStringLiteral("\n另有 %1 个选中的订单不删除，删除结束后列出原因。").arg(orders - folders);
    return text + QStringLiteral("\n\n确定删除吗？");
}

// Whole order folders go (the backup keeps only the camera photos, and
// they stay: the question says so): one question, once the folders are
// checked and before anything is removed, with No as the default. A click that would remove nothing asks nothing;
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

void BatchDeleteOrder::closeEvent(QCloseEvent *event)
{
    // A running deletion is a job of the program: it goes on without the
    // window (DeletionProgressView lets it go), and the program waits for it.
    event->accept();
}
