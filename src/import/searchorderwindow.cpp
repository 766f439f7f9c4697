#include "searchorderwindow.h"
#include "ui_searchorderwindow.h"

#include "appmessagebox.h"
#include "filedialogs.h"
#include "fileoperation.h"
#include "formbody.h"
#include "importlog.h"
#include "importordermodel.h"
#include "windowjobs.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDesktopWidget>
#include <QJsonArray>
#include <QStandardItemModel>

namespace {
const int kColumns = 13;
const Qt::Alignment kCentred = Qt::AlignHCenter | Qt::AlignVCenter;
} // namespace

SearchOrderWindow::SearchOrderWindow(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent)
    , m_shop(shop)
    , m_session(session)
    , ui(new Ui::SearchOrderWindow)
{
    ui->setupUi(this);
    WindowJobs::of(this);
    setFocus(Qt::OtherFocusReason);
    ui->orderNumber->setFocus(Qt::OtherFocusReason);
    ui->selectPathButton->hide();
    ui->pathLineEdit->hide();
    connect(ui->calendar, &QCalendarWidget::clicked, this, &SearchOrderWindow::calendarClickAction);
    connect(ui->addOrdersBtn, &QPushButton::clicked, this, &SearchOrderWindow::addOrdersBtnSlot);
    initOrderTable();
    readCopyPath();
    const QRect desktop = QApplication::desktop()->geometry();
    resize(int(desktop.width() * 0.8), int(desktop.height() * 0.8));
}

SearchOrderWindow::~SearchOrderWindow()
{
    delete ui;
    releaseOrdersNotHandedOn();
}

void SearchOrderWindow::initOrderTable()
{
    setWindowFlags(Qt::Widget);
    setWindowTitle(QStringLiteral("检索订单 (双击添加订单)"));

    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels({QStringLiteral("预约单号"), QStringLiteral("所属门店"), QStringLiteral("服务次数"),
                                        QStringLiteral("客人姓名"), QStringLiteral("摄影师"), QStringLiteral("化妆师"),
                                        QStringLiteral("样前对比片师"), QStringLiteral("订单路径"),
                                        QStringLiteral("样后修片师"), QStringLiteral("套系"), QStringLiteral("套系金额"),
                                        QStringLiteral("订单现售价"), QStringLiteral("上件日期")});
    ui->tableView->setModel(m_model);
    connect(m_model, &QStandardItemModel::itemChanged, this, &SearchOrderWindow::selectAllOrderSlot);

    // The search text keeps the focus while a search is out, so Return
    // there searches again.
    OrderSearchView::Widgets widgets;
    widgets.types = ui->comboBox;
    widgets.text = ui->orderNumber;
    widgets.calendar = ui->calendar;
    widgets.searchButton = ui->searchButton;
    widgets.focusKeeper = ui->orderNumber;
    widgets.cancelButton = ui->cancelButton;
    widgets.table = ui->tableView;
    m_search = new OrderSearchView(this, m_session, &BackendActions::order_list, widgets);
    m_search->setBody([this](const OrderSearchView::Criteria &c) { return searchBody(c); });
    m_search->setFound([this](const OrderSearchView::Criteria &, const QJsonArray &rows, const QJsonObject &) {
        showFound(rows);
        return true;
    });
    // Row 0 is "全选"; the orders follow, each ticked on its own box.
    OrderSearchView::Rows rows;
    rows.doubleClicked = [this](const QModelIndex &index) { handOnRow(index); };
    rows.folder = [this](int row) -> std::optional<QString> {
        if (const ImportOrderModel *order = orderAtRow(row))
            return order->getCurOrderPath();
        return std::nullopt;
    };
    rows.columnWidths = &SearchOrderWindow::columnWidths;
    m_search->setRows(rows);
}

void SearchOrderWindow::readCopyPath()
{
    const QStringList paths = FileOperation::readStrings(QStringLiteral("path_copyPhotos.dat"), 1);
    if (!paths.isEmpty())
        ui->pathLineEdit->setText(paths.first());
}

void SearchOrderWindow::refreshTableView()
{
    m_model->removeRows(0, m_model->rowCount());
    auto *selectAll = new QStandardItem(QStringLiteral("全选"));
    selectAll->setCheckable(true);
    selectAll->setCheckState(Qt::Unchecked);
    m_model->setItem(0, 0, selectAll);

    for (int i = 0; i < m_orderList.size(); ++i) {
        const ImportOrderModel *order = m_orderList.at(i);
        const int row = i + 1;
        const QStringList texts{order->getOrderPayForKey(), order->getStoresName(),     order->getServiceTimes(),
                                order->getCustomerName(),   order->getRole1(),          order->getRole2(),
                                order->getTiaoSeName(),     order->getCurOrderPath(),   order->getTiaoXiName(),
                                order->getComboName(),      order->getOrderBasePrice(), order->getOrderPrice(),
                                order->getGotoDigitalTime()};
        for (int column = 0; column < kColumns; ++column) {
            auto *item = new QStandardItem(texts.at(column));
            if (column == 0) {
                item->setCheckable(true);
                item->setCheckState(Qt::Unchecked);
            } else if (column != 7) {
                item->setTextAlignment(kCentred);
            }
            m_model->setItem(row, column, item);
        }
    }
}

QVector<int> SearchOrderWindow::columnWidths(int w)
{
    QVector<int> widths(kColumns);
    if (int(0.13 * w) >= 130) {
        const double f[kColumns] = {0.13, 0.1, 0.1, 0.1, 0.1, 0.1, 0.13, 0.32, 0.11, 0.13, 0.11, 0.11, 0.11};
        for (int c = 0; c < kColumns; ++c)
            widths[c] = int(f[c] * w);
    } else {
        const int h = w - 130;
        const double f[kColumns] = {0,     0.1113, 0.113,  0.113,  0.113,  0.113, 0.1243,
                                    0.4,   0.1243, 0.1243, 0.1243, 0.1243, 0.1243};
        widths[0] = 130;
        for (int c = 1; c < kColumns; ++c)
            widths[c] = int(f[c] * h);
    }
    return widths;
}

void SearchOrderWindow::closeEvent(QCloseEvent *event)
{
    emit closeSignal();
    QDialog::closeEvent(event);
}

ImportOrderModel *SearchOrderWindow::orderAtRow(int row) const
{
    return row >= 1 && row <= m_orderList.size() ? m_orderList.at(row - 1) : nullptr;
}

void SearchOrderWindow::selectAllOrderSlot(QStandardItem *item)
{
    if (m_orderList.isEmpty() || !m_model->item(1, 0))
        return;
    if (item != m_model->item(0, 0))
        return;
    const Qt::CheckState state = item->checkState();
    if (state != Qt::Checked && state != Qt::Unchecked)
        return;
    for (int row = 1; row <= m_orderList.size(); ++row) {
        if (QStandardItem *rowItem = m_model->item(row, 0))
            rowItem->setCheckState(state);
    }
}

void SearchOrderWindow::addOrdersBtnSlot()
{
    m_selectList.clear();
    for (int row = 1; row <= m_orderList.size(); ++row) {
        const QStandardItem *item = m_model->item(row, 0);
        if (item && item->checkState() == Qt::Checked && m_orderList.at(row - 1))
            m_selectList.append(m_orderList.at(row - 1));
    }
    if (m_selectList.isEmpty()) {
        AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请选择导入的订单"), QMessageBox::Ok,
                                   QMessageBox::Ok);
        return;
    }
    handOn(m_selectList);
}

void SearchOrderWindow::handOnRow(const QModelIndex &index)
{
    m_selectList.clear();
    ImportOrderModel *order = orderAtRow(index.row());
    if (!order)
        return;
    qCDebug(lcImport) << "orderpath====" << order->getCurOrderPath();
    m_selectList.append(order);
    handOn(m_selectList);
}

void SearchOrderWindow::handOn(const QList<ImportOrderModel *> &orders)
{
    for (ImportOrderModel *order : orders) {
        // The receiver owns what it is handed and may delete it (an import
        // window removing the order): its row then hands on nothing.
        if (!m_handedOn.contains(order))
            connect(order, &QObject::destroyed, this, [this, order] { forgetOrder(order); });
        m_handedOn.insert(order);
    }
    emit addSelectOrderSigl(orders);
}

void SearchOrderWindow::forgetOrder(ImportOrderModel *order)
{
    m_handedOn.remove(order);
    m_selectList.removeAll(order);
    for (ImportOrderModel *&listed : m_orderList) {
        if (listed == order)
            listed = nullptr;
    }
}

void SearchOrderWindow::releaseOrdersNotHandedOn()
{
    for (ImportOrderModel *order : qAsConst(m_orderList)) {
        if (m_handedOn.contains(order))
            disconnect(order, &QObject::destroyed, this, nullptr);
        else
            delete order;
    }
    m_orderList.clear();
    m_handedOn.clear();
}

void SearchOrderWindow::on_selectPathButton_clicked()
{
    const QString dir = FileDialogs::getExistingDirectory(this, QStringLiteral("选择分件保存路径"));
    if (!dir.isEmpty())
        ui->pathLineEdit->setText(dir);
}

void SearchOrderWindow::importClosed()
{
    show();
}

void SearchOrderWindow::calendarClickAction()
{
    ui->searchButton->setFocus(Qt::OtherFocusReason);
}

// --- Search ------------------------------------------------------------------------

QByteArray SearchOrderWindow::searchBody(const Session &session, const ShopContext &shop, OrderSearchType type,
                                         const QString &keyword)
{
    // After token, shopid, searchtype and keyword, each type has always been
    // sent with its own fields in its own order: s superid, u uid, e eid,
    // p personid (the employee id again).
    struct Tail {
        OrderSearchType type;
        const char *fields;
    };
    static const Tail tails[] = {
        {OrderSearchType::OrderNumber, "suep"}, {OrderSearchType::Name, "sep"},
        {OrderSearchType::Phone, "sep"},        {OrderSearchType::ShootDate, "sepu"},
        {OrderSearchType::SelectDate, "seu"},   {OrderSearchType::BookDate, "sepu"},
        {OrderSearchType::ShipDate, "suep"},    {OrderSearchType::PutUpDate, "suep"},
    };
    const char *fields = nullptr;
    for (const Tail &tail : tails) {
        if (tail.type == type)
            fields = tail.fields;
    }
    if (!fields)
        return QByteArray();
    FormBody body;
    body.add(QStringLiteral("token"), session.token)
        .add(QStringLiteral("shopid"), shop.shopId)
        .add(QStringLiteral("searchtype"), QString::number(int(type)))
        .add(QStringLiteral("keyword"), keyword);
    for (const char *f = fields; *f; ++f) {
        switch (*f) {
        case 's': body.add(QStringLiteral("superid"), shop.superId); break;
        case 'u': body.add(QStringLiteral("uid"), session.uid); break;
        case 'e': body.add(QStringLiteral("eid"), shop.eid); break;
        case 'p': body.add(QStringLiteral("personid"), shop.eid); break;
        }
    }
    return body;
}

QByteArray SearchOrderWindow::searchBody(const OrderSearchView::Criteria &criteria) const
{
    // A number or a phone goes without the blanks around it, a name as typed.
    const OrderSearchType type = criteria.type;
    const bool trimmed = type == OrderSearchType::OrderNumber || type == OrderSearchType::Phone;
    return searchBody(m_session, m_shop, type, trimmed ? criteria.keyword.trimmed() : criteria.keyword);
}

// A reply without orders keeps the orders listed before.
void SearchOrderWindow::showFound(const QJsonArray &rows)
{
    if (rows.isEmpty())
        return;
    releaseOrdersNotHandedOn();
    for (const QJsonValue &element : rows)
        m_orderList.append(new ImportOrderModel(element.toObject()));
    refreshTableView();
}
