// The batch import window's orders handed over by a search window: their
// roots checked and their folders counted on the window's pool (the roots
// are on the shares), then the orders join the list.

#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "fileoperation.h"
#include "importcounts.h"
#include "importordermodel.h"
#include "importordertable.h"
#include "importrun.h"
#include "offthread.h"

#include <QPushButton>
#include <QTableWidget>

// Orders handed over during a run join the list and wait in their rows: the
// run goes on with the orders it started with.
void importOrdersPhotoDlg::getNewOrderSlot(QList<ImportOrderModel *> orderLst)
{
    QStringList known = m_handedNames;
    for (ImportOrderModel *order : qAsConst(m_orderList))
        known << order->getOrderFolderName();

    QStringList duplicates;
    Handed handed;
    QStringList roots;
    for (ImportOrderModel *order : qAsConst(orderLst)) {
        if (!order)
            continue;
        const QString name = order->getOrderFolderName();
        adopt(order);
        if (known.contains(name)) {
            duplicates << name;
            release(order);
            continue;
        }
        handed.orders << order;
        roots << FileOperation::getRootPath(order->getCurOrderPath());
    }
    for (const QPointer<ImportOrderModel> &order : qAsConst(handed.orders))
        m_handedNames << order->getOrderFolderName();
    if (!duplicates.isEmpty())
        AppMessageBox::information(this, QStringLiteral("订单已存在"),
                                   QStringLiteral("已经添加过订单：\n") + duplicates.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
    if (handed.orders.isEmpty())
        return;
    // Whether each order's photo root is there is asked on the pool: the
    // roots are on the shares.
    m_addNewOrderBtn->setText(QStringLiteral("正在检查订单路径..."));
    ++m_shareTasks;
    OffThread::run(
        m_fileWork, this,
        [handed, roots] {
            Handed checked = handed;
            for (const QString &root : roots)
                checked.rootThere << (!root.endsWith(QLatin1Char('/')) || FileOperation::isDirExist(root));
            return checked;
        },
        [this](const Handed &checked) {
            --m_shareTasks;
            takeHandedOrders(checked);
        });
}

// Orders handed over during a run join the list and wait in their rows: the
// run goes on with the orders it started with.
void importOrdersPhotoDlg::takeHandedOrders(const Handed &handed)
{
    for (const QPointer<ImportOrderModel> &order : handed.orders) {
        if (order)
            m_handedNames.removeOne(order->getOrderFolderName());
    }
    if (m_handedNames.isEmpty())
        m_addNewOrderBtn->setText(QStringLiteral("添加订单"));
    QStringList missingRoots;
    QList<ImportOrderModel *> added;
    QStringList known;
    for (ImportOrderModel *order : qAsConst(m_orderList))
        known << order->getOrderFolderName();
    for (int i = 0; i < handed.orders.size(); ++i) {
        ImportOrderModel *order = handed.orders.at(i);
        if (!order)
            continue;
        const QString name = order->getOrderFolderName();
        if (!handed.rootThere.value(i) || known.contains(name)) {
            if (!handed.rootThere.value(i))
                missingRoots << name + QLatin1Char(':') + FileOperation::getRootPath(order->getCurOrderPath());
            release(order);
            continue;
        }
        m_orderList.append(order);
        added << order;
    }
    if (!missingRoots.isEmpty())
        AppMessageBox::information(this, QStringLiteral("订单导片路径不存在"),
                                   QStringLiteral("以下订单导片根目录不存在：\n") + missingRoots.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
    refreshCounts(added);
    if (!isRunning()) {
        rebuildOrderTable();
        return;
    }
    const int first = m_ordersTableWgt->rowCount();
    m_ordersTableWgt->setRowCount(m_orderList.size());
    for (int r = first; r < m_orderList.size(); ++r) {
        fillOrderRow(r);
        setRowStatus(r, QStringLiteral("等待导入"));
    }
    ImportOrderTable::fitColumns(m_ordersTableWgt);
}

void importOrdersPhotoDlg::refreshCounts(const QList<ImportOrderModel *> &orders)
{
    QList<QPointer<ImportOrderModel>> guards;
    QStringList folders;
    for (ImportOrderModel *order : orders) {
        if (order->getCurOrderPath().isEmpty())
            continue;
        guards << order;
        folders << order->getCurOrderPath();
    }
    if (guards.isEmpty())
        return;
    const ImportTypeEnum type = m_importType;
    ++m_shareTasks;
    OffThread::run(
        m_fileWork, this,
        [folders, type] {
            QList<int> counts;
            for (const QString &folder : folders)
                counts << ImportCounts::selected(folder, type);
            return counts;
        },
        [this, guards, type](const QList<int> &counts) {
            --m_shareTasks;
            for (int i = 0; i < guards.size(); ++i) {
                ImportOrderModel *order = guards.at(i);
                if (!order || counts.at(i) < 0 || type > ImportDesign)
                    continue;
                order->setSelectedCountOfType(type, quint16(counts.at(i)));
                const int row = m_orderList.indexOf(order);
                const QTableWidgetItem *status = validRow(row) ? m_ordersTableWgt->item(row, 3) : nullptr;
                // A row waiting for the run or in work keeps its state.
                if (type != m_importType || !status || order == m_run->orderInWork()
                    || status->text() == QLatin1String("等待导入"))
                    continue;
                showImportedState(row);
            }
        });
}
