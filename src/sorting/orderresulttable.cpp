#include "orderresulttable.h"

#include "fileoperation.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QStandardItemModel>
#include <QTableView>

namespace {
const QString kTickedStyle = QStringLiteral("selection-background-color: rgb(135, 206, 250);selection-color:black;");
const QString kUntickedStyle = QStringLiteral("selection-background-color: rgb(248, 248, 255);selection-color:black;");
} // namespace

OrderResultTable::OrderResultTable(QTableView *view, QList<OrderInfo> &orders, const QStringList &headers,
                                   RowTexts rowTexts, QObject *parent)
    : QObject(parent), m_view(view), m_orders(orders), m_rowTexts(rowTexts)
{
    m_model = new QStandardItemModel(this);
    m_model->setHorizontalHeaderLabels(headers);
    m_view->setModel(m_model);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setSelectionMode(QAbstractItemView::SingleSelection);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setContextMenuPolicy(Qt::CustomContextMenu);

    m_openDirAction = new QAction(QStringLiteral("打开订单目录"), this);
    connect(m_openDirAction, &QAction::triggered, this, &OrderResultTable::openCurrentOrderDir);
    m_contextMenu = new QMenu(m_view);
    m_contextMenu->addAction(m_openDirAction);
}

void OrderResultTable::refresh()
{
    m_model->removeRows(0, m_model->rowCount());
    for (const OrderInfo &order : qAsConst(m_orders)) {
        auto *tick = new QStandardItem;
        tick->setCheckState(order.checked ? Qt::Checked : Qt::Unchecked);
        QList<QStandardItem *> items{tick};
        for (const QString &text : m_rowTexts(order))
            items << new QStandardItem(text);
        for (int c = 0; c + 1 < items.size(); ++c)
            items.at(c)->setTextAlignment(Qt::AlignCenter);
        m_model->appendRow(items);
    }
}

bool OrderResultTable::hasCheckedOrder() const
{
    for (const OrderInfo &order : m_orders) {
        if (order.checked)
            return true;
    }
    return false;
}

void OrderResultTable::setTick(int row, bool checked)
{
    m_orders[row].checked = checked;
    auto *tick = new QStandardItem;
    tick->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    m_model->setItem(row, 0, tick);
}

void OrderResultTable::toggle(const QModelIndex &index)
{
    const int row = index.row();
    if (row < 0 || row >= m_orders.size())
        return;
    const bool checked = !m_orders.at(row).checked;
    setTick(row, checked);
    m_view->setStyleSheet(checked ? kTickedStyle : kUntickedStyle);
}

void OrderResultTable::selectAll()
{
    for (int row = 0; row < m_orders.size(); ++row)
        setTick(row, true);
}

void OrderResultTable::selectOpposite()
{
    for (int row = 0; row < m_orders.size(); ++row)
        setTick(row, !m_orders.at(row).checked);
}

int OrderResultTable::currentRow() const
{
    const QModelIndex index = m_view->currentIndex();
    return index.isValid() && index.row() < m_orders.size() ? index.row() : -1;
}

void OrderResultTable::showContextMenu()
{
    const int row = currentRow();
    if (row < 0)
        return;
    m_openDirAction->setEnabled(!m_orders.at(row).orderPath.isEmpty());
    m_contextMenu->popup(QCursor::pos());
}

void OrderResultTable::openCurrentOrderDir()
{
    const int row = currentRow();
    if (row >= 0)
        FileOperation::openFileDir(m_orders.at(row).orderPath);
}
