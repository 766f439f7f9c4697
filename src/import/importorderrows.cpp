/*
 * Keeps the window's order list and the table that shows it in step, row r standing for entry r of
 * m_orders. Orders handed over are screened by name, then have their photo roots looked up in the
 * background, and enter the list when that answer arrives. A run's results come in through take(),
 * which finds the order by name. Photo counts are also gathered in the background and are stored
 * under the type they were asked for, even if another type is shown by then.
 */
#include "importorderrows.h"

#include "fileoperation.h"
#include "folderopener.h"
#include "importcounts.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importorderresult.h"
#include "importordertable.h"
#include "importrun.h"
#include "windowwork.h"
#include "orderfoldertree.h"
#include "pathutil.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {
// Doubles as a marker: keepsState() recognises a waiting row by comparing its status cell with
// this text.
const QString kWaiting = QStringLiteral("等待导入");
} // namespace

ImportOrderRows::ImportOrderRows(QVBoxLayout *layout, const ImportRun *run, WindowWork *work, QObject *parent)
    : QObject(parent)
    , m_run(run)
    , m_work(work)
{
    m_table = new QTableWidget(layout->parentWidget());
    m_table->setObjectName(QStringLiteral("ordersTableWgt"));
    ImportOrderTable::setUpColumns(m_table);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Qt emits customContextMenuRequested, connected below, only under this policy.
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    layout->addWidget(m_table);

    m_openAction = new QAction(QStringLiteral("查看照片"), this);
    m_menu = new QMenu(m_table);
    m_menu->addAction(m_openAction);
    connect(m_table, &QWidget::customContextMenuRequested, this, &ImportOrderRows::showContextMenu);
    connect(m_openAction, &QAction::triggered, this, &ImportOrderRows::openFinishedFolder);
}

// The type is set first because both calls read it. The rows are refilled at once; fresh counts
// follow when the folders have been read.
void ImportOrderRows::setType(ImportKind type)
{
    m_type = type;
    rebuild();
    refreshCounts(m_orders);
}

// --- Orders handed over ------------------------------------------------------------

void ImportOrderRows::handOver(const QList<ImportOrderModel *> &orders, Handed handed)
{
    // Names still being checked count as known too, although their orders are not in m_orders yet.
    QStringList known = m_checkedNames;
    for (ImportOrderModel *order : qAsConst(m_orders))
        known << order->getOrderFolderName();

    QStringList duplicates;
    Checked checking;
    QStringList roots;
    for (ImportOrderModel *order : orders) {
        if (!order)
            continue;
        const QString name = order->getOrderFolderName();
        // Adopted before the duplicate test, since release() deletes only orders parented here: a
        // refused duplicate that was handed over as owned is thereby freed.
        if (handed == Handed::Owned)
            adopt(order);
        if (known.contains(name)) {
            duplicates << name;
            release(order);
            continue;
        }
        checking.orders << order;
        roots << FileOperation::getRootPath(order->getCurOrderPath());
    }
    for (const QPointer<ImportOrderModel> &order : qAsConst(checking.orders))
        m_checkedNames << order->getOrderFolderName();
    if (!duplicates.isEmpty())
        emit duplicatesRefused(duplicates);
    if (checking.orders.isEmpty())
        return;
    // Whether each order's photo root is there is asked on the pool: the
    // roots are on the shares.
    emit checkingHanded(true);
    m_work->run(
        QStringLiteral("检查订单导片路径"), roots.value(0),
        [checking, roots] {
            // The answers are appended in the order of the roots, so rootThere at i belongs to
            // orders at i. A root not ending in '/' counts as there without a lookup.
            Checked checked = checking;
            for (const QString &root : roots)
                checked.rootThere << (!root.endsWith(QLatin1Char('/')) || FileOperation::isDirExist(root));
            return checked;
        },
        [this](const Checked &checked) { takeChecked(checked); });
}

// Orders handed over during a run join the list and wait in their rows: the
// run goes on with the orders it started with.
void ImportOrderRows::takeChecked(const Checked &checked)
{
    for (const QPointer<ImportOrderModel> &order : checked.orders) {
        if (order)
            m_checkedNames.removeOne(order->getOrderFolderName());
    }
    if (m_checkedNames.isEmpty())
        emit checkingHanded(false);
    QStringList missingRoots;
    QList<ImportOrderModel *> added;
    QStringList known;
    for (ImportOrderModel *order : qAsConst(m_orders))
        known << order->getOrderFolderName();
    for (int i = 0; i < checked.orders.size(); ++i) {
        // Null if the order was destroyed during the check; its index is skipped, which keeps the
        // others matched with their answers.
        ImportOrderModel *order = checked.orders.at(i);
        if (!order)
            continue;
        const QString name = order->getOrderFolderName();
        // The name is tested against the list as it stands now, not as it was at the handover. An
        // answer that is absent reads as false, hence as a missing root.
        if (!checked.rootThere.value(i) || known.contains(name)) {
            if (!checked.rootThere.value(i))
                missingRoots << name + QLatin1Char(':') + FileOperation::getRootPath(order->getCurOrderPath());
            release(order);
            continue;
        }
        m_orders.append(order);
        added << order;
    }
    if (!missingRoots.isEmpty())
        emit rootsMissing(missingRoots);
    refreshCounts(added);
    // Without a run the whole table may be refilled. During one, only the new rows are: with 5
    // rows and 2 orders added, rows 5 and 6 are filled and rows 0 to 4 keep their status.
    if (!m_run->isActive()) {
        rebuild();
        return;
    }
    const int first = m_table->rowCount();
    m_table->setRowCount(m_orders.size());
    for (int r = first; r < m_orders.size(); ++r) {
        fillRow(r);
        setStatus(r, kWaiting);
    }
    ImportOrderTable::fitColumns(m_table);
}

void ImportOrderRows::adopt(ImportOrderModel *order)
{
    if (!order->parent())
        order->setParent(this);
}

// Deletes an order only if it is a child of this object and no longer listed, so it must be taken
// out of m_orders first. Orders with another parent are left to that parent.
void ImportOrderRows::release(ImportOrderModel *order)
{
    if (order->parent() == this && !m_orders.contains(order))
        order->deleteLater();
}

// --- Removing and ticking --------------------------------------------------------

// Rows, not names, decide what goes, so the table and the order list stay
// in step even when two orders share a folder name; the clicked order is
// forgotten when it goes.
bool ImportOrderRows::removeTicked()
{
    QList<int> rows;
    for (int r = 0; r < m_table->rowCount(); ++r) {
        QTableWidgetItem *item = m_table->item(r, 0);
        if (item && item->checkState() == Qt::Checked)
            rows << r;
    }
    if (rows.isEmpty())
        return false;
    // From the bottom up, since a removal shifts the rows below it: with rows 1 and 3 ticked,
    // removing 1 first would turn row 3 into row 2.
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int r = rows.at(i);
        ImportOrderModel *order = m_orders.takeAt(r);
        m_table->removeRow(r);
        if (order == m_current)
            m_current = nullptr;
        release(order);
    }
    ImportOrderTable::renumber(m_table);
    return true;
}

void ImportOrderRows::tickAll(bool ticked)
{
    for (int r = 0; r < m_table->rowCount(); ++r) {
        if (QTableWidgetItem *item = m_table->item(r, 0))
            item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    }
}

// --- What the rows show ------------------------------------------------------------

void ImportOrderRows::rebuild()
{
    m_table->setRowCount(m_orders.size());
    for (int r = 0; r < m_orders.size(); ++r)
        fillRow(r);
    ImportOrderTable::fitColumns(m_table);
}

// The button reads its row when pressed: removing rows above renumbers it.
void ImportOrderRows::fillRow(int row)
{
    QPushButton *pick = ImportOrderTable::fillRow(m_table, row, m_orders.at(row), m_type);
    connect(pick, &QPushButton::clicked, this, [this, pick] { emit pickPressed(pick->property("row").toInt()); });
}

void ImportOrderRows::refreshCounts(const QList<ImportOrderModel *> &orders)
{
    // An order may be gone when its count arrives, so it is held through a guarded pointer; guards
    // and folders grow together and share their indexes.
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
    const ImportKind type = m_type;
    m_work->run(
        QStringLiteral("统计订单照片数量"), folders.value(0),
        [folders, type] {
            QList<int> counts;
            for (const QString &folder : folders)
                counts << ImportCounts::selected(folder, type);
            return counts;
        },
        [this, guards, type](const QList<int> &counts) {
            for (int i = 0; i < guards.size(); ++i) {
                ImportOrderModel *order = guards.at(i);
                // A negative count leaves the order with the count it had.
                if (!order || counts.at(i) < 0 || !ImportKinds::isPicture(type))
                    continue;
                order->setSelectedCountOfType(type, quint16(counts.at(i)));
                // Looked up now, as rows may have moved since the count was asked for. An order no
                // longer listed gives -1, which keepsState() answers with true.
                const int row = m_orders.indexOf(order);
                if (type != m_type || keepsState(row, order))
                    continue;
                showImportedState(row);
            }
        });
}

// True where a count must not overwrite the status: the row or its cell is missing, the run is
// working on the order, or the row still waits for its turn.
bool ImportOrderRows::keepsState(int row, const ImportOrderModel *order) const
{
    const QTableWidgetItem *status = validRow(row) ? m_table->item(row, 3) : nullptr;
    return !status || m_run->isInWork(*order) || status->text() == kWaiting;
}

int ImportOrderRows::rowOf(const QString &order) const
{
    for (int row = 0; row < m_orders.size(); ++row) {
        if (m_orders.at(row)->getOrderFolderName() == order)
            return row;
    }
    return -1;
}

// By name: orders handed over during the run may stand anywhere by now.
bool ImportOrderRows::take(const ImportOrderResult &result)
{
    const int row = rowOf(result.order);
    if (row < 0)
        return false;
    ImportOrderModel *order = m_orders.at(row);
    // The order's take() stands first so that it runs for every result, also that of a stopped
    // run, whose folders must reach the order although its row is not rewritten here.
    if (!order->take(result) || !result.imported())
        return false;
    if (result.type == m_type)
        showImportedState(row);
    return order == m_current;
}

void ImportOrderRows::setProgress(int row, int value, int minimum, int maximum, const QString &text)
{
    ImportOrderTable::setProgress(m_table, row, value, minimum, maximum, text);
}

void ImportOrderRows::setPickLabel(int row, const QString &text)
{
    ImportOrderTable::setPickLabel(m_table, row, text);
    ImportOrderTable::fitColumns(m_table);
}

void ImportOrderRows::setStatus(int row, const QString &text)
{
    ImportOrderTable::setStatus(m_table, row, text);
    ImportOrderTable::fitColumns(m_table);
}

void ImportOrderRows::showImportedState(int row)
{
    const ImportOrderModel *order = m_orders.at(row);
    const int count = m_type == ImportKind::N8Dir ? 0 : order->selectedCountOfType(m_type);
    // An import the back end has no record of is shown as such even though its files are stored,
    // so this test comes before the plain imported text.
    if (order->isUnrecordedOfType(m_type))
        setStatus(row, ImportOrderTable::unrecordedStatus(count));
    else
        setStatus(row, m_type == ImportKind::N8Dir ? QStringLiteral("已导入") : ImportOrderTable::importedStatus(count));
}

void ImportOrderRows::showPicked(int row, int chosen)
{
    // Whatever is connected to the table's signals reacts as to a click on the row. Direct
    // handlers run before emit returns, so the row is tested after them.
    emit m_table->cellClicked(row, 0);
    emit m_table->cellActivated(row, 0);
    if (!validRow(row))
        return;
    // A pick of 25 files gives a range of 0 to 25 with the value 0 and the text 0/25.
    setProgress(row, 0, 0, chosen, QStringLiteral("0/%1").arg(chosen));
    setPickLabel(row, ImportOrderTable::pickedText(m_orders.at(row), m_type));
    edited(m_orders.at(row));
}

void ImportOrderRows::showReset(int row)
{
    if (!validRow(row))
        return;
    setStatus(row, QStringLiteral("未导入"));
    setPickLabel(row, QStringLiteral("未选"));
    setProgress(row, 0, -1, -1, QStringLiteral("0/0"));
}

// After a removal the order's count of the type, and its row, show the
// folder as it is now; a row showing another type has nothing to change.
void ImportOrderRows::takeRemoval(ImportOrderModel *order, ImportKind type, bool any, int count)
{
    if (!ImportKinds::isPicture(type) || !any)
        return;
    // A negative count leaves the old one standing, but the row may still be rewritten below.
    if (count >= 0)
        order->setSelectedCountOfType(type, quint16(count));
    if (type != m_type || order != m_current)
        return;
    const int row = currentRow();
    if (keepsState(row, order))
        return;
    showImportedState(row);
}

// --- The table's menu ----------------------------------------------------------------

void ImportOrderRows::showContextMenu()
{
    const int row = m_table->currentRow();
    if (!validRow(row))
        return; // nothing to show the photos of
    m_menu->setEnabled(!m_orders.at(row)->getCurOrderPath().isEmpty());
    m_menu->popup(QCursor::pos());
}

void ImportOrderRows::openFinishedFolder()
{
    // The menu's popup() does not wait for a choice, so the row is read and tested again once the
    // action is triggered.
    const int row = m_table->currentRow();
    if (!validRow(row))
        return;
    QString path = PathUtil::withSeparator(m_orders.at(row)->getCurOrderPath()) + OrderFolderTree::finished;
    // Cuts the last character, so the constant must end in a separator for the folder name to stay
    // whole.
    path.chop(1);
    qCDebug(lcImport) << "orderpath" << path;
    FolderOpener::open(m_table->window(), path);
}
