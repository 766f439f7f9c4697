/*
 * Keeps a window's order list and its table's model in step. Ticks are written to the records and
 * the cells are built from them, one at a time in setTick() or all together in refresh(). rows()
 * hands these operations to an OrderSearchView as callbacks. A row number indexes both list and
 * model, so code that changes the list elsewhere must call refresh() before the next tick.
 */
#include "orderresulttable.h"

#include <QStandardItemModel>
#include <QTableView>

#include <algorithm>

namespace {
const QString kTickedStyle = QStringLiteral("selection-background-color: rgb(135, 206, 250);selection-color:black;");
const QString kUntickedStyle = QStringLiteral("selection-background-color: rgb(248, 248, 255);selection-color:black;");
} // namespace

// A view does not own the model set on it, so the model is this object's child. No rows exist
// until refresh() or setOrders() runs.
OrderResultTable::OrderResultTable(QTableView *view, QList<OrderInfo> &orders, const QStringList &headers,
                                   RowTexts rowTexts, QObject *parent)
    : QObject(parent), m_view(view), m_orders(orders), m_rowTexts(rowTexts)
{
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(headers);
    m_view->setModel(m_model);
}

QStringList OrderResultTable::orderHeaders(bool withPutUpDate)
{
    QStringList headers{QStringLiteral("分件"),         QStringLiteral("预约单号"),   QStringLiteral("所属门店"),
                        QStringLiteral("服务次数"),     QStringLiteral("客人姓名"),   QStringLiteral("摄影师"),
                        QStringLiteral("化妆师"),       QStringLiteral("设计师"),     QStringLiteral("样前对比片师"),
                        QStringLiteral("样后修片师"),   QStringLiteral("套系"),       QStringLiteral("套系金额"),
                        QStringLiteral("订单现售价")};
    if (withPutUpDate)
        headers << QStringLiteral("上件日期");
    return headers << QStringLiteral("订单路径");
}

// Must follow the order of orderHeaders() without its tick column: 13 texts for 14 headers, or 14
// for 15 with the date.
QStringList OrderResultTable::orderTexts(const OrderInfo &o, bool withPutUpDate)
{
    QStringList texts{o.orderPayForKey, o.storesName, o.serviceTimes, o.customerName, o.role1,
                      o.role2,          o.role10,     o.tiaoseName,   o.tiaoxiName,   o.comboName,
                      o.orderBasePrice, o.orderPrice};
    if (withPutUpDate)
        texts << o.gotoDigitalTime;
    // The folder as staff know it from the back end.
    return texts << o.backendOrderPath();
}

// Below about 1000 pixels, column 1 is fixed at 130 and the shares are taken of the width less
// 190, the two fixed columns. A width of 900 leaves 710: column 3 gets 42 and the last 284. At
// 1200 the shares are of 1140 and column 1 gets 148. Columns 0 to 7 are set unconditionally, so
// columnCount must be at least 8.
QVector<int> OrderResultTable::columnWidths(int w, int columnCount)
{
    const bool narrow = w * 0.13 < 130;
    const int r = narrow ? w - 190 : w - 60;
    const auto part = [r](double f) { return int(r * f); };
    const int last = columnCount - 1;
    QVector<int> widths(columnCount);
    widths[0] = 60;
    widths[1] = narrow ? 130 : part(0.13);
    for (int c : {2, 4, 5, 6})
        widths[c] = part(narrow ? 0.113 : 0.09);
    widths[3] = part(0.06);
    widths[7] = part(narrow ? 0.1243 : 0.09);
    for (int c = 8; c < last; ++c)
        widths[c] = part(narrow ? 0.12143 : 0.1);
    widths[last] = part(narrow ? 0.4 : 0.32);
    return widths;
}

void OrderResultTable::refresh()
{
    // Removing the rows, unlike clear(), keeps the header labels.
    m_model->removeRows(0, m_model->rowCount());
    for (const OrderInfo &order : qAsConst(m_orders)) {
        QList<QStandardItem *> items{tickItem(order)};
        for (const QString &text : m_rowTexts(order))
            items << new QStandardItem(text);
        for (int c = 0; c + 1 < items.size(); ++c)
            items.at(c)->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow(items);
    }
}

void OrderResultTable::setOrders(const QList<OrderInfo> &orders)
{
    m_orders = orders;
    refresh();
}

bool OrderResultTable::hasCheckedOrder() const
{
    for (const OrderInfo &order : m_orders) {
        if (order.checked)
            return true;
    }
    return false;
}

// A deleted order's cell gets no check state, so it shows the text without a box. The caller hands
// the new item to the model, which then owns it.
QStandardItem *OrderResultTable::tickItem(const OrderInfo &order)
{
    auto *tick = new QStandardItem;
    if (order.photosDeleted) {
        tick->setText(QStringLiteral("已删除"));
        tick->setTextAlignment(Qt::AlignCenter);
    } else {
        tick->setCheckState(order.checked ? Qt::Checked : Qt::Unchecked);
    }
    return tick;
}

// Every tick change passes here, which is what keeps deleted orders unticked. setItem() deletes
// the cell it replaces.
void OrderResultTable::setTick(int row, bool checked)
{
    m_orders[row].checked = checked && !m_orders.at(row).photosDeleted;
    m_model->setItem(row, 0, tickItem(m_orders.at(row)));
}

void OrderResultTable::markDeleted(const QList<OrderInfo> &removed)
{
    for (int row = 0; row < m_orders.size(); ++row) {
        OrderInfo &order = m_orders[row];
        const bool gone = std::any_of(removed.cbegin(), removed.cend(), [&order](const OrderInfo &o) {
            return o.orderPhotoId == order.orderPhotoId && o.orderPath == order.orderPath;
        });
        if (!gone)
            continue;
        // Set before setTick(), which reads the flag to refuse the tick and to build the deleted
        // cell.
        order.photosDeleted = true;
        setTick(row, false);
    }
}

void OrderResultTable::toggle(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= m_orders.size())
        return;
    if (m_orders.at(row).photosDeleted)
        return;
    const bool checked = !m_orders.at(row).checked;
    setTick(row, checked);
    // The style covers the whole view, so the selection colour tells the state of the row clicked
    // last.
    m_view->setStyleSheet(checked ? kTickedStyle : kUntickedStyle);
}

void OrderResultTable::selectAll()
{
    for (int row = 0; row < m_orders.size(); ++row)
        setTick(row, true);
}

void OrderResultTable::selectOpposite()
{
    // A deleted row asks for a tick here, and setTick() turns it down.
    for (int row = 0; row < m_orders.size(); ++row)
        setTick(row, !m_orders.at(row).checked);
}

OrderSearchView::Rows OrderResultTable::rows()
{
    OrderSearchView::Rows rows;
    // The callbacks hold this object's pointer, so it must outlive their use.
    rows.clicked = [this](const QModelIndex &index) { toggle(index); };
    rows.selectAll = [this] { selectAll(); };
    rows.selectOpposite = [this] { selectOpposite(); };
    rows.folder = [this](int row) -> std::optional<QString> {
        if (row < 0 || row >= m_orders.size())
            return std::nullopt;
        return m_orders.at(row).orderPath;
    };
    const int columns = m_model->columnCount();
    rows.columnWidths = [columns](int tableWidth) { return columnWidths(tableWidth, columns); };
    return rows;
}
