#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "folderopener.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importordertable.h"
#include "importrun.h"
#include "leftoverwork.h"
#include "orderfoldertree.h"
#include "searchorderwindow.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>

namespace {

const QString kWarning = QStringLiteral("警告");

} // namespace

importOrdersPhotoDlg::importOrdersPhotoDlg(QWidget *parent, const ShopContext &shop, const Session &session)
    : QDialog(parent)
    , m_shop(shop)
    , m_session(session)
    , m_run(new ImportRun(m_shop, m_session, this))
{
    m_run->setWindow(this);
    m_fileWork = new QThreadPool;
    m_fileWork->setMaxThreadCount(1);
    initUI();
    setWindowTitle(QStringLiteral("导片工具"));
    setAttribute(Qt::WA_DeleteOnClose);
    setStyleSheet(QStringLiteral("QLabel#rightTitle{font-size:16px;font-weight:bold;}"
                                 "QLabel[info=\"true\"]{font-size:14px;font-weight:bold;}"
                                 "QLabel[titleS=\"true\"]{font-size:14px;color:gray;}"));
    m_importType = ImportFine;
    m_prefieImageEdit->setEnabled(false);
    m_reImportBtn->setEnabled(false);
    m_lastSelectDir = QStringLiteral(".");

    connect(m_typeGroup, &QButtonGroup::idClicked, this, &importOrdersPhotoDlg::importTypeSlot);
    connect(m_addNewOrderBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::addNewOrderBtnSlot);
    connect(m_importAllOrdersBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::importAllOrdersBtnSlot);
    connect(m_upDataVideoUrlsBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::upDataVideoUrlsBtnSlot);
    connect(m_selectAllBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::selectAllSlot);
    connect(m_cancelAllBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::cancelAllSlot);
    connect(m_delAllOrdersBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::delAllOrdersSlot);
    connect(m_reImportBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::reImportBtnSlot);
    connect(m_openOrderPhotoPathBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::openOrderPhotoPathBtnSlot);
    connect(m_openOrderOriginPathBtn, &QPushButton::clicked, this, &importOrdersPhotoDlg::openOrderOriginPathBtnSlot);
    connect(m_ordersTableWgt, &QTableWidget::cellClicked, this, &importOrdersPhotoDlg::ordersTableWgtClickedSlot);
    connect(m_ordersTableWgt, &QWidget::customContextMenuRequested, this,
            &importOrdersPhotoDlg::showTableMouseRightButton);
    connect(m_importedImgLstWgt, &QWidget::customContextMenuRequested, this,
            &importOrdersPhotoDlg::showLstWgtContextMenuSlot);
    connect(m_openOrderPathAction, &QAction::triggered, this, &importOrdersPhotoDlg::tbOpenOrderPathAction);
    connect(m_prefieFolderEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieFolderChangedSlot);
    connect(m_prefieImageEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieImageChangedSlot);

    wireRun();
}

importOrdersPhotoDlg::~importOrdersPhotoDlg()
{
    m_closing = true;
    LeftoverWork::adopt(m_fileWork);
    // A report of the stopped run still due goes without the window.
    m_run->outliveWindow();
    closeSearchWindows();
}

void importOrdersPhotoDlg::closeEvent(QCloseEvent *event)
{
    if (!confirmClose()) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void importOrdersPhotoDlg::reject()
{
    if (confirmClose())
        QDialog::reject();
}

bool importOrdersPhotoDlg::isRunning() const
{
    return m_run->isRunning();
}

bool importOrdersPhotoDlg::isWaitingOnShare() const
{
    return m_shareTasks > 0 || m_run->isChecking();
}

void importOrdersPhotoDlg::warn(const QString &text)
{
    AppMessageBox::warning(this, kWarning, text, QMessageBox::Ok, QMessageBox::Ok);
}

// Orders handed over by an order search window belong to the window from
// then on: it keeps them with itself and deletes the ones it removes or
// refuses. Orders put in by anyone else stay theirs.
void importOrdersPhotoDlg::adopt(ImportOrderModel *order)
{
    if (!order->parent() && qobject_cast<SearchOrderWindow *>(sender()))
        order->setParent(this);
}

void importOrdersPhotoDlg::release(ImportOrderModel *order)
{
    if (order->parent() == this && !m_orderList.contains(order))
        order->deleteLater();
}

// --- Order table --------------------------------------------------------------

void importOrdersPhotoDlg::setRowProgress(int row, int value, int minimum, int maximum, const QString &text)
{
    ImportOrderTable::setProgress(m_ordersTableWgt, row, value, minimum, maximum, text);
}

void importOrdersPhotoDlg::setRowPickLabel(int row, const QString &text)
{
    ImportOrderTable::setPickLabel(m_ordersTableWgt, row, text);
    ImportOrderTable::fitColumns(m_ordersTableWgt);
}

void importOrdersPhotoDlg::setRowStatus(int row, const QString &text)
{
    ImportOrderTable::setStatus(m_ordersTableWgt, row, text);
    ImportOrderTable::fitColumns(m_ordersTableWgt);
}

void importOrdersPhotoDlg::importTypeSlot(int id)
{
    m_upDataVideoUrlsBtn->hide();
    static const char *const captions[] = {"导片模式：原片", "导片模式：成品", "导片模式：设计",
                                           "导片模式：试拍视频", "导片模式：精修视频", "导片模式：N8"};
    if (id >= 0 && id <= 5) {
        m_importType = static_cast<ImportTypeEnum>(id);  // the button group's id of the kind
        m_rightTitle->setText(QString::fromUtf8(captions[id]));
        m_prefieImageEdit->setEnabled(id == ImportPhoto);
        if (id == ImportTrialVideo || id == ImportFineVideo) {
            m_upDataVideoUrlsBtn->setText(id == ImportTrialVideo ? QStringLiteral("更新试拍视频到选片系统")
                                                                 : QStringLiteral("更新精修视频到选片系统"));
            m_upDataVideoUrlsBtn->show();
        }
    }
    rebuildOrderTable();
    refreshCounts(m_orderList);
    // The panel follows the type, as a click on the order's row does: the
    // order's picks and photos of the new type, or nothing, never those of
    // the type before beside a row that reads "未选".
    if (validRow(curRow()))
        ordersTableWgtClickedSlot(curRow());
}

void importOrdersPhotoDlg::rebuildOrderTable()
{
    m_ordersTableWgt->setRowCount(m_orderList.size());
    for (int r = 0; r < m_orderList.size(); ++r)
        fillOrderRow(r);
    ImportOrderTable::fitColumns(m_ordersTableWgt);
}

void importOrdersPhotoDlg::fillOrderRow(int r)
{
    QPushButton *pick = ImportOrderTable::fillRow(m_ordersTableWgt, r, m_orderList.at(r), m_importType);
    connect(pick, &QPushButton::clicked, this, &importOrdersPhotoDlg::selectImgBtnSlot);
}

// One search window per import window: pressed again, the button brings the
// open one forward (also from behind this window or minimized).
void importOrdersPhotoDlg::addNewOrderBtnSlot()
{
    m_searchWindows.removeAll(nullptr);
    for (const QPointer<SearchOrderWindow> &open : qAsConst(m_searchWindows)) {
        if (!open->isVisible())
            continue;
        open->setWindowState(open->windowState() & ~Qt::WindowMinimized);
        open->raise();
        open->activateWindow();
        return;
    }
    auto *window = new SearchOrderWindow(nullptr, m_shop, m_session);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &SearchOrderWindow::addSelectOrderSigl, this, &importOrdersPhotoDlg::getNewOrderSlot);
    m_searchWindows.append(window);
    window->show();
}

// Removes the ticked rows. Rows, not names, decide what goes, so the table and
// the order list stay in step even when two orders share a folder name; the
// clicked and the picking order are forgotten when their order goes.
void importOrdersPhotoDlg::delAllOrdersSlot()
{
    QList<int> rows;
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        QTableWidgetItem *item = m_ordersTableWgt->item(r, 0);
        if (item && item->checkState() == Qt::Checked)
            rows << r;
    }
    if (rows.isEmpty()) {
        AppMessageBox::warning(this, kWarning, QStringLiteral("您还没有选择订单"), QMessageBox::Ok, QMessageBox::Ok);
        return;
    }
    ImportOrderModel *current = m_curOrder;
    for (int i = rows.size() - 1; i >= 0; --i) {
        const int r = rows.at(i);
        ImportOrderModel *order = m_orderList.takeAt(r);
        m_ordersTableWgt->removeRow(r);
        if (order == current)
            m_curOrder = nullptr;
        release(order);
    }
    ImportOrderTable::renumber(m_ordersTableWgt);

    const int currentRow = m_ordersTableWgt->currentRow();
    if (validRow(currentRow))
        ordersTableWgtClickedSlot(currentRow);
    else if (!m_curOrder)
        clearOrderInfo();
    if (m_orderList.isEmpty()) {
        clearOrderInfo();
        m_prefieFolderEdit->setEnabled(true);
    }
}

void importOrdersPhotoDlg::selectAllSlot()
{
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        if (QTableWidgetItem *item = m_ordersTableWgt->item(r, 0))
            item->setCheckState(Qt::Checked);
    }
}

void importOrdersPhotoDlg::cancelAllSlot()
{
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        if (QTableWidgetItem *item = m_ordersTableWgt->item(r, 0))
            item->setCheckState(Qt::Unchecked);
    }
}

void importOrdersPhotoDlg::showTableMouseRightButton(QPoint pos)
{
    Q_UNUSED(pos)
    const int row = m_ordersTableWgt->currentRow();
    if (!validRow(row))
        return; // nothing to show the photos of
    m_ordersTableMenu->setEnabled(!m_orderList.at(row)->getCurOrderPath().isEmpty());
    m_ordersTableMenu->popup(QCursor::pos());
}

void importOrdersPhotoDlg::tbOpenOrderPathAction()
{
    const int row = m_ordersTableWgt->currentRow();
    if (!validRow(row))
        return;
    QString path = m_orderList.at(row)->getCurOrderPath() + OrderFolderTree::finished;
    path.chop(1);
    qCDebug(lcImport) << "orderpath" << path;
    FolderOpener::open(this, path);
}

void importOrdersPhotoDlg::showLstWgtContextMenuSlot(QPoint pos)
{
    Q_UNUSED(pos)
    if (m_importedImgLstWgt->selectedItems().isEmpty())
        return;
    m_importedImgMenu->popup(QCursor::pos());
}

// --- The run ---------------------------------------------------------------------

void importOrdersPhotoDlg::setImportCtrlsEnabled(bool enabled)
{
    for (QAbstractButton *button : m_typeGroup->buttons())
        button->setEnabled(enabled);
    m_addNewOrderBtn->setEnabled(enabled);
    m_selectAllBtn->setEnabled(enabled);
    m_cancelAllBtn->setEnabled(enabled);
    m_delAllOrdersBtn->setEnabled(enabled);
    m_reImportBtn->setEnabled(enabled);
}

void importOrdersPhotoDlg::importAllOrdersBtnSlot()
{
    if (isRunning())
        return;
    const ImportRun::StartCheck check = m_run->start(m_orderList, m_importType);
    if (check.refusal == ImportRun::Refusal::None && m_run->isChecking()) {
        // The roots are checked on a worker: the window goes on answering.
        setImportCtrlsEnabled(false);
        m_importAllOrdersBtn->setText(QStringLiteral("正在检查服务器路径..."));
        m_importAllOrdersBtn->setEnabled(false);
        return;
    }
    showStartRefusal(int(check.refusal), check.orders);
}

void importOrdersPhotoDlg::showStartRefusal(int refusal, const QStringList &orders)
{
    switch (ImportRun::Refusal(refusal)) {
    case ImportRun::Refusal::None:
        break;
    case ImportRun::Refusal::NothingToImport:
        warn(QStringLiteral("没有需要导入的订单"));
        return;
    case ImportRun::Refusal::NoWriteAccess:
        warn(QStringLiteral("您没有服务器写入权限"));
        return;
    case ImportRun::Refusal::NoPhotosPicked:
        warn(QStringLiteral("有订单没有选择照片"));
        return;
    case ImportRun::Refusal::NoVideosPicked:
        warn(QStringLiteral("有订单没有选择视频"));
        return;
    case ImportRun::Refusal::NoN8FolderPicked:
        warn(QStringLiteral("有订单没有选择N8路径"));
        return;
    case ImportRun::Refusal::FinishedFolderMissing: {
        QString text;
        for (const QString &name : orders)
            text += QStringLiteral("订单号:") + name + QLatin1Char('\n');
        warn(text + QStringLiteral("路径不存在"));
        return;
    }
    }
}

// What the run tells, in the window's words. A box that ends the run is shown
// while the run waits for it.
void importOrdersPhotoDlg::wireRun()
{
    connect(m_run, &ImportRun::startRefused, this, [this](ImportRun::Refusal refusal, const QStringList &orders) {
        if (m_closing)
            return;
        m_importAllOrdersBtn->setText(QStringLiteral("批量导片"));
        m_importAllOrdersBtn->setEnabled(true);
        setImportCtrlsEnabled(true);
        showStartRefusal(int(refusal), orders);
    });
    connect(m_run, &ImportRun::closingStopped, this, &importOrdersPhotoDlg::closingStopped);
    connect(m_run, &ImportRun::closingReported, this, &importOrdersPhotoDlg::closingReported);
    connect(m_run, &ImportRun::runStarted, this, [this] {
        setImportCtrlsEnabled(false);
        m_importAllOrdersBtn->setText(QStringLiteral("导片中..."));
        m_importAllOrdersBtn->setEnabled(false);
    });
    connect(m_run, &ImportRun::progress, this, [this](int row, int done, int total) {
        // The range comes along: a table rebuilt since the pick has lost it.
        if (!m_closing && validRow(row))
            setRowProgress(row, done, 0, total, QStringLiteral("%1/%2").arg(done).arg(total));
    });
    connect(m_run, &ImportRun::orderImported, this, [this](int row) {
        if (m_closing || !validRow(row))
            return;
        showImportedState(row);
        // The panel shows the order's new folders and photos without a click.
        if (m_orderList.at(row) == m_curOrder)
            ordersTableWgtClickedSlot(row);
    });
    connect(m_run, &ImportRun::orderUnrecorded, this, [this](int row) {
        if (!m_closing && validRow(row))
            showImportedState(row);
    });
    // An order's roots cannot be used or made: that order ends, the run goes on.
    connect(m_run, &ImportRun::rootError, this, [this](int code) {
        if (!m_closing)
            AppMessageBox::information(this, kWarning,
                                       code == 1 ? QStringLiteral("服务器路径错误") : QStringLiteral("备份服务器路径错误。"));
    });
    connect(m_run, &ImportRun::n8TargetFailed, this, [this](const QString &path) {
        if (!m_closing)
            AppMessageBox::information(this, kWarning, QStringLiteral("N8路径无法创建：\n") + path);
    });
    connect(m_run, &ImportRun::diskFull, this, [this] {
        if (!m_closing)
            AppMessageBox::information(this, kWarning, QStringLiteral("服务器空间不足，请清理空间后再导入"),
                                       QMessageBox::Ok, QMessageBox::Ok);
    });
    connect(m_run, &ImportRun::folderNameRefused, this, [this] {
        if (!m_closing)
            AppMessageBox::information(this, kWarning, QStringLiteral("客人信息包含特殊字符，请修改后再导片"));
    });
    connect(m_run, &ImportRun::allDone, this,
            [this](int finished, const QStringList &unfinished, const QStringList &unrecorded) {
        if (m_closing)
            return;
        // The box opens with what happened: a run in which the back end
        // recorded no order does not start by counting none.
        QStringList parts;
        if (finished > 0 || (unfinished.isEmpty() && unrecorded.isEmpty()))
            parts << QStringLiteral("%1个订单已经全部导完").arg(finished);
        if (!unfinished.isEmpty())
            parts << QStringLiteral("以下订单没有导完：\n") + unfinished.join(QLatin1Char('\n'));
        if (!unrecorded.isEmpty())
            parts << QStringLiteral("照片已导入，但后台没有记录：\n") + unrecorded.join(QLatin1Char('\n'))
                         + QStringLiteral("\n再按“批量导片”可以重新提交这些订单的记录，照片不会重新导入。");
        const QString text = parts.join(QLatin1Char('\n'));
        if (m_askingToClose)
            m_heldEndText = text;
        else
            showRunEnd(text);
    });
    connect(m_run, &ImportRun::runEnded, this, [this] {
        if (m_closing)
            return;
        m_importAllOrdersBtn->setText(QStringLiteral("批量导片"));
        m_importAllOrdersBtn->setEnabled(true);
        setImportCtrlsEnabled(true);
        // Orders that waited during the run show their own state now, and the
        // panel what became of its order (folders made, photos stored).
        if (m_ordersTableWgt->rowCount() > m_run->orders().size())
            rebuildOrderTable();
        if (validRow(curRow()))
            ordersTableWgtClickedSlot(curRow());
        m_prefieFolderEdit->setEnabled(false);
    });
    connect(m_run, &ImportRun::videoListAnswered, this, [this](const QString &message) {
        AppMessageBox::information(this, QStringLiteral("温馨提示"), message);
    });
}

// The state of an order whose import of the type has finished: the files of
// the type in its folder, and whether the back end has a record of them.
void importOrdersPhotoDlg::showImportedState(int row)
{
    const ImportOrderModel *order = m_orderList.at(row);
    const int count = m_importType == ImportN8Dir ? 0 : order->selectedCountOfType(m_importType);
    if (order->isUnrecordedOfType(m_importType))
        setRowStatus(row, ImportOrderTable::unrecordedStatus(count));
    else
        setRowStatus(row, m_importType == ImportN8Dir ? QStringLiteral("已导入") : ImportOrderTable::importedStatus(count));
}

void importOrdersPhotoDlg::showRunEnd(const QString &text)
{
    AppMessageBox::information(this, QStringLiteral("导入完成"), text, QMessageBox::Ok, QMessageBox::Ok);
}

// The reset tells the back end at once that the order's import of the type
// starts over: the counts go as 0, the folders as the back end itself has
// them, while the files stay in the folders. Asked first, "否" the default,
// as a deletion is; the question says what the report does.
void importOrdersPhotoDlg::reImportBtnSlot()
{
    if (!m_curOrder || isRunning())
        return;
    QString text = QStringLiteral("订单 %1 将重新导片：后台的导入数量归零，后台记录的订单路径保持不变")
                       .arg(m_curOrder->getOrderFolderName());
    if (m_importType <= ImportDesign)
        text += QStringLiteral("，已选择的照片需要重新选择");
    text += QStringLiteral("。\n已经导入的文件仍留在服务器上，不会删除。\n\n确定要重新导片吗？");
    if (AppMessageBox::question(this, kWarning, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        != QMessageBox::Yes)
        return;
    if (!m_curOrder || isRunning())
        return;  // changed while the question was open
    m_selectImgTableWgt->setRowCount(0);
    m_selectImgTableWgt->clearContents();  // its column keeps the header "照片名"
    m_importedImgLstWgt->clear();
    m_run->resetForReImport(m_curOrder, m_importType);
    m_orderPathLbl->clear();
    m_bakPathLbl->clear();
    m_prefieFolderEdit->setEnabled(true);
    m_reImportBtn->setEnabled(false);
    const int row = curRow();
    if (!validRow(row))
        return;
    setRowStatus(row, QStringLiteral("未导入"));
    setRowPickLabel(row, QStringLiteral("未选"));
    setRowProgress(row, 0, -1, -1, QStringLiteral("0/0"));
}

void importOrdersPhotoDlg::importCopyN8ProgressSlot(int row, int currentCount, int totalCount, QString toDir)
{
    m_run->importCopyN8ProgressSlot(row, currentCount, totalCount, toDir);
}

void importOrdersPhotoDlg::importCopyN8FailedSlot(int row, int currentCount, int totalCount, QString toDir,
                                                  QString sourcePath)
{
    m_run->importCopyN8FailedSlot(row, currentCount, totalCount, toDir, sourcePath);
}

void importOrdersPhotoDlg::slt_n8threadmsg(QString str)
{
    m_run->slt_n8threadmsg(str);
}
