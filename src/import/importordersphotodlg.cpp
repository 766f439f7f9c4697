#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "fileoperation.h"
#include "filedialogs.h"
#include "formbody.h"
#include "globals.h"
#include "imageoperation.h"
#include "importordermodel.h"
#include "importrun.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "searchorderwindow.h"

#include <QAction>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QCursor>
#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QUrl>

namespace {

const QString kWarning = QStringLiteral("警告");

// A folder path with exactly one trailing separator, so sub-folder names can
// be appended directly. An empty path stays empty.
QString withSeparator(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\')))
        return path;
    return path + QLatin1Char('/');
}

// Folders of an image type: the file folder and its three thumbnail folders,
// in the order a deletion removes from them; none for the other types.
QStringList typeFolders(int type)
{
    return type <= ImportDesign ? OrderFolderTree::foldersOf(type).all() : QStringList();
}

// The widgets of a row's frame in column 4 or 5.
template<typename T>
QList<T *> cellWidgets(QTableWidget *table, int row, int column)
{
    QWidget *frame = table->cellWidget(row, column);
    return frame ? frame->findChildren<T *>() : QList<T *>();
}

QString importedStatus(int count)
{
    return count == 0 ? QStringLiteral("未导入") : QStringLiteral("已导入(%1)").arg(count);
}

} // namespace

importOrdersPhotoDlg::importOrdersPhotoDlg(QWidget *parent)
    : QDialog(parent)
    , m_run(new ImportRun(this))
{
    initUI();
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
    connect(m_prefieOrderEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieOrderChangedSlot);
    connect(m_prefieFolderEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieFolderChangedSlot);
    connect(m_prefieImageEdit, &QLineEdit::textChanged, this, &importOrdersPhotoDlg::prefieImageChangedSlot);

    wireRun();
}

importOrdersPhotoDlg::~importOrdersPhotoDlg()
{
    m_closing = true;
    m_run->stopAndWait();
    // The order-prefix caption and field are in no layout and have no parent.
    delete m_prefieOrderTitle;
    delete m_prefieOrderEdit;
}

// A closing window ends its run for good: the import stops after the files
// in work and is waited for; nothing reports into the window afterwards.
void importOrdersPhotoDlg::closeEvent(QCloseEvent *event)
{
    m_closing = true;
    m_run->stopAndWait();
    QDialog::closeEvent(event);
}

bool importOrdersPhotoDlg::isRunning() const
{
    return m_run->isRunning();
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
    for (QProgressBar *bar : cellWidgets<QProgressBar>(m_ordersTableWgt, row, 5)) {
        if (minimum >= 0)
            bar->setRange(minimum, maximum);
        bar->setValue(value);
    }
    for (QLabel *label : cellWidgets<QLabel>(m_ordersTableWgt, row, 5))
        label->setText(text);
}

void importOrdersPhotoDlg::setRowPickLabel(int row, const QString &text)
{
    for (QLabel *label : cellWidgets<QLabel>(m_ordersTableWgt, row, 4))
        label->setText(text);
}

void importOrdersPhotoDlg::setRowStatus(int row, const QString &text)
{
    if (QTableWidgetItem *item = m_ordersTableWgt->item(row, 3))
        item->setText(text);
}


void importOrdersPhotoDlg::importTypeSlot(int id)
{
    m_upDataVideoUrlsBtn->hide();
    static const char *const captions[] = {"导片模式：原片", "导片模式：成品", "导片模式：设计",
                                           "导片模式：试拍视频", "导片模式：精修视频", "导片模式：N8"};
    if (id >= 0 && id <= 5) {
        m_importType = id;
        m_rightTitle->setText(QString::fromUtf8(captions[id]));
        m_prefieImageEdit->setEnabled(id == ImportPhoto);
        if (id == ImportTrialVideo || id == ImportFineVideo) {
            m_upDataVideoUrlsBtn->setText(id == ImportTrialVideo ? QStringLiteral("更新试拍视频到选片系统")
                                                                 : QStringLiteral("更新精修视频到选片系统"));
            m_upDataVideoUrlsBtn->show();
        }
    }
    rebuildOrderTable();
}

void importOrdersPhotoDlg::rebuildOrderTable()
{
    m_ordersTableWgt->setRowCount(m_orderList.size());
    for (int r = 0; r < m_orderList.size(); ++r)
        fillOrderRow(r);
}

void importOrdersPhotoDlg::fillOrderRow(int r)
{
    const int type = m_importType;
    QString pickText;
    if (type <= ImportDesign)
        pickText = QStringLiteral("选择照片");
    else if (type <= ImportFineVideo)
        pickText = QStringLiteral("选择视频");
    else
        pickText = QStringLiteral("选择N8路径");
    {
        ImportOrderModel *order = m_orderList.at(r);
        auto *nameItem = new QTableWidgetItem(order->getOrderFolderName());
        nameItem->setCheckState(Qt::Unchecked);
        m_ordersTableWgt->setItem(r, 0, nameItem);
        auto *storeItem = new QTableWidgetItem(order->getStoresName());
        storeItem->setTextAlignment(Qt::AlignCenter);
        m_ordersTableWgt->setItem(r, 1, storeItem);
        auto *customerItem = new QTableWidgetItem(order->getCustomerName());
        customerItem->setTextAlignment(Qt::AlignCenter);
        m_ordersTableWgt->setItem(r, 2, customerItem);

        ImportRun::countServerFiles(order, type);

        int count = 0;
        if (type <= ImportDesign)
            count = order->selectedCountOfType(type);
        else if (type <= ImportFineVideo)
            count = order->fileListOfType(type).size();
        const int imported = type <= ImportFineVideo ? order->importedCountOfType(type) : 0;
        const bool flag = order->isImportedOfType(type);
        const QString progressText = type == ImportN8Dir ? QString() : QStringLiteral("%1/%1").arg(imported);

        auto *statusItem = new QTableWidgetItem(importedStatus(count));
        statusItem->setTextAlignment(Qt::AlignCenter);
        m_ordersTableWgt->setItem(r, 3, statusItem);

        auto *pickFrame = new QFrame;
        pickFrame->setObjectName(QStringLiteral("tableFrame"));
        auto *pickLayout = new QHBoxLayout(pickFrame);
        pickLayout->setContentsMargins(0, 0, 0, 0);
        pickLayout->addSpacing(10);
        auto *pickButton = new QPushButton(pickText, pickFrame);
        pickButton->setProperty("row", r);
        connect(pickButton, &QPushButton::clicked, this, &importOrdersPhotoDlg::selectImgBtnSlot);
        pickLayout->addWidget(pickButton);
        pickLayout->addSpacing(10);
        auto *pickLabel = new QLabel(QStringLiteral("未选"), pickFrame);
        pickLayout->addWidget(pickLabel);
        pickLayout->addSpacing(10);
        m_ordersTableWgt->setCellWidget(r, 4, pickFrame);

        auto *progressFrame = new QFrame;
        progressFrame->setObjectName(QStringLiteral("tableFrame"));
        auto *progressLayout = new QHBoxLayout(progressFrame);
        progressLayout->setContentsMargins(0, 0, 0, 0);
        progressLayout->addSpacing(10);
        auto *bar = new QProgressBar(progressFrame);
        bar->setFixedWidth(110);
        bar->setAlignment(Qt::AlignCenter);
        progressLayout->addWidget(bar);
        auto *progressLabel = new QLabel(progressText, progressFrame);
        progressLayout->addWidget(progressLabel);
        progressLayout->addSpacing(10);
        m_ordersTableWgt->setCellWidget(r, 5, progressFrame);

        if (flag) {
            bar->setRange(0, imported);
            bar->setValue(imported);
            pickLabel->setText(QStringLiteral("已选(%1)").arg(imported));
        }
    }
}

void importOrdersPhotoDlg::addNewOrderBtnSlot()
{
    auto *window = new SearchOrderWindow(nullptr);
    window->setAttribute(Qt::WA_DeleteOnClose);
    connect(window, &SearchOrderWindow::addSelectOrderSigl, this, &importOrdersPhotoDlg::getNewOrderSlot);
    window->show();
}

// Orders handed over during a run join the list and wait in their rows: the
// run goes on with the orders it started with.
void importOrdersPhotoDlg::getNewOrderSlot(QList<ImportOrderModel *> orderLst)
{
    QStringList known;
    for (ImportOrderModel *order : qAsConst(m_orderList))
        known << order->getOrderFolderName();

    QStringList duplicates;
    QStringList missingRoots;
    for (ImportOrderModel *order : qAsConst(orderLst)) {
        if (!order)
            continue;
        const QString name = order->getOrderFolderName();
        if (known.contains(name)) {
            duplicates << name;
            adopt(order);
            release(order);
            continue;
        }
        const QString root = FileOperation::getRootPath(order->getCurOrderPath());
        if (root.endsWith(QLatin1Char('/')) && !FileOperation::isDirExist(root)) {
            missingRoots << name + QLatin1Char(':') + root;
            adopt(order);
            release(order);
            continue;
        }
        adopt(order);
        ImportRun::countServerFiles(order, m_importType);
        m_orderList.append(order);
    }
    if (!duplicates.isEmpty())
        AppMessageBox::information(this, QStringLiteral("订单已存在"),
                                   QStringLiteral("已经添加过订单：\n") + duplicates.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
    if (!missingRoots.isEmpty())
        AppMessageBox::information(this, QStringLiteral("订单导片路径不存在"),
                                   QStringLiteral("以下订单导片根目录不存在：\n") + missingRoots.join(QLatin1Char(',')),
                                   QMessageBox::Ok, QMessageBox::Ok);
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
    for (int r = 0; r < m_ordersTableWgt->rowCount(); ++r) {
        for (QPushButton *button : cellWidgets<QPushButton>(m_ordersTableWgt, r, 4))
            button->setProperty("row", r);
    }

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
    qDebug() << "orderpath" << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void importOrdersPhotoDlg::showLstWgtContextMenuSlot(QPoint pos)
{
    Q_UNUSED(pos)
    if (m_importedImgLstWgt->selectedItems().isEmpty())
        return;
    m_importedImgMenu->popup(QCursor::pos());
}

// --- Order info panel and name fields ------------------------------------------

void importOrdersPhotoDlg::ordersTableWgtClickedSlot(int row)
{
    if (!validRow(row))
        return;
    m_curOrder = m_orderList.at(row);
    ImportOrderModel *order = m_curOrder;

    m_orderNumberLbl->setText(order->getOrderPayForKey());
    m_photoTypeLbl->setText(order->getPhotoType());
    m_serviceTimesLbl->setText(order->getServiceTimes());
    m_womanNameLbl->setText(order->getWName());
    m_manNameLbl->setText(order->getMName());
    m_babyNameLbl->setText(order->getBName());
    m_comboNameLbl->setText(order->getComboName());
    m_bookShopLbl->setText(order->getOrderPayForKey2());
    m_bookTimeLbl->setText(order->getBookTime());
    m_photographerLbl->setText(order->getRole1());
    m_makeupLbl->setText(order->getRole2());
    m_childHandlerLbl->setText(order->getYinDouEr());

    const bool baby = order->getPhotoType2() == QStringLiteral("宝宝照");
    m_babyNameTitle->setVisible(baby);
    m_babyNameLbl->setVisible(baby);

    m_orderPathLbl->setText(order->getCurOrderPath());
    m_bakPathLbl->setText(order->getCurOrderBakPath());
    m_n8PathLbl->setText(order->getN8PathTop());

    QStringList files;
    if (m_importType <= ImportDesign) {
        m_prefieOrderEdit->setText(order->getOrderFolderName());
        QString folderSuffix;
        QString imageSuffix;
        switch (m_importType) {
        case ImportPhoto:
            folderSuffix = order->getFolderSuffix0();
            imageSuffix = order->getImageSuffix0();
            break;
        case ImportFine:
            folderSuffix = order->getFolderSuffix1();
            imageSuffix = order->getImageSuffix1();
            break;
        default:
            folderSuffix = order->getFolderSuffix2();
            imageSuffix = order->getImageSuffix2();
            break;
        }
        m_prefieFolderEdit->setText(folderSuffix);
        m_prefieImageEdit->setText(imageSuffix);
        files = order->fileListOfType(m_importType);
    }

    const QStringList names =
        order->getImportImgNames(files, static_cast<ImportTypeEnum>(m_importType));
    m_selectImgTableWgt->setRowCount(names.size());
    for (int i = 0; i < names.size(); ++i)
        m_selectImgTableWgt->setItem(i, 0, new QTableWidgetItem(names.at(i)));

    loadImportedImgs(order->getCurOrderPath());

    if (!order->getCurOrderPath().isEmpty()) {
        m_prefieFolderEdit->setEnabled(false);
        m_reImportBtn->setEnabled(!isRunning());
    } else {
        m_prefieFolderEdit->setEnabled(true);
        m_reImportBtn->setEnabled(!isRunning() && !order->getCurOrderBakPath().isEmpty());
    }
}

void importOrdersPhotoDlg::clearOrderInfo()
{
    for (QLabel *label : {m_orderNumberLbl, m_photoTypeLbl, m_serviceTimesLbl, m_babyNameLbl, m_womanNameLbl,
                          m_manNameLbl, m_comboNameLbl, m_bookShopLbl, m_bookTimeLbl, m_photographerLbl,
                          m_makeupLbl, m_childHandlerLbl, m_orderPathLbl, m_bakPathLbl})
        label->clear();
    m_reImportBtn->setEnabled(false);
    m_prefieFolderEdit->setEnabled(true);
    m_prefieFolderEdit->clear();
    m_prefieImageEdit->setEnabled(false);
    m_importedImgLstWgt->clear();
    m_selectImgTableWgt->setRowCount(0);
    m_selectImgTableWgt->clear();
}

void importOrdersPhotoDlg::prefieOrderChangedSlot(QString text)
{
    if (!m_curOrder)
        return;
    const QString prefix = text.trimmed();
    switch (m_importType) {
    case ImportPhoto: m_curOrder->setOrderPrefix0(prefix); break;
    case ImportFine: m_curOrder->setOrderPrefix1(prefix); break;
    case ImportDesign: m_curOrder->setOrderPrefix2(prefix); break;
    default: break;
    }
}

void importOrdersPhotoDlg::prefieFolderChangedSlot(QString text)
{
    const QString clean = cleanFileName(text.trimmed());
    m_prefieFolderEdit->setText(clean);
    if (!m_curOrder)
        return;
    switch (m_importType) {
    case ImportPhoto: m_curOrder->setFolderSuffix0(clean); break;
    case ImportFine: m_curOrder->setFolderSuffix1(clean); break;
    case ImportDesign: m_curOrder->setFolderSuffix2(clean); break;
    default: return;
    }
    qDebug() << "修改后的路径是：" << clean;
}

void importOrdersPhotoDlg::prefieImageChangedSlot(QString text)
{
    qDebug() << "修改前的路径是：" << text;
    const QString clean = cleanFileName(text.trimmed());
    m_prefieImageEdit->setText(clean);
    if (!m_curOrder)
        return;
    switch (m_importType) {
    case ImportPhoto: m_curOrder->setImageSuffix0(clean); break;
    case ImportFine: m_curOrder->setImageSuffix1(clean); break;
    case ImportDesign: m_curOrder->setImageSuffix2(clean); break;
    default: break;
    }
}

void importOrdersPhotoDlg::openOrderPhotoPathBtnSlot()
{
    const QString path = m_orderPathLbl->text();
    qDebug() << "open order path:" << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

void importOrdersPhotoDlg::openOrderOriginPathBtnSlot()
{
    QString path = m_orderPathLbl->text() + OrderFolderTree::raw;
    path.chop(1);
    qDebug() << "open origin path:" << path;
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

// --- Choosing files ------------------------------------------------------------

void importOrdersPhotoDlg::selectImgBtnSlot()
{
    QObject *button = sender();
    if (!button)
        return;
    const int row = button->property("row").toInt();
    if (!validRow(row))
        return;
    ImportOrderModel *model = m_orderList.at(row);
    if (model == m_run->orderInWork())
        return; // no check and no question for a pick that cannot be taken now
    if (m_importType == ImportFine)
        requestIsRole12Finish(row, model);
    else
        selImg(row, model);
}

void importOrdersPhotoDlg::requestIsRole12Finish(int row, ImportOrderModel *model)
{
    Q_UNUSED(row)
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), g_token)
                                .add(QStringLiteral("shopid"), g_shopId)
                                .add(QStringLiteral("superid"), g_superId)
                                .add(QStringLiteral("order_photo_id"), model->getOrderPhotoId())
                                .add(QStringLiteral("eid"), g_eid)
                                .add(QStringLiteral("personid"), g_eid)
                                .add(QStringLiteral("uid"), g_uid);
    m_selImgManager = new QNetworkAccessManager(this);
    connect(m_selImgManager, &QNetworkAccessManager::finished, this, &importOrdersPhotoDlg::isCanSelImgSlot);
    QNetworkReply *reply = BackendRequest::post(m_selImgManager, g_url_order_isrole12finish, body);
    m_selChecks.insert(reply, model);
}

void importOrdersPhotoDlg::isCanSelImgSlot(QNetworkReply *reply)
{
    // The reply answers for the order whose button sent the check, wherever that
    // order's row is now; an order removed meanwhile gets nothing.
    ImportOrderModel *asking = m_selChecks.take(reply);
    const BackendReply answer = BackendReply::read(reply);
    reply->deleteLater();
    if (m_closing)
        return;
    if (answer.showNetworkError())
        return;
    qDebug() << "query order Json:" << answer.body;
    if (!answer.isObject) {
        AppMessageBox::information(nullptr, kWarning, QStringLiteral("请求失败"));
        return;
    }
    if (answer.code != QLatin1String("1")) {
        AppMessageBox::information(nullptr, kWarning, QStringLiteral("请求失败：") + answer.code);
        return;
    }
    if (answer.object.value(QStringLiteral("isrole12finish")).toInt() != 0) {
        const auto button = AppMessageBox::information(
            this, QStringLiteral("温馨提示"),
            QStringLiteral("该订单已选片完成，继续导片会覆盖之前的选片结果，确定要继续导片吗？"),
            QMessageBox::Yes | QMessageBox::No, QMessageBox::NoButton);
        if (button != QMessageBox::Yes)
            return;
    }
    const int row = m_orderList.indexOf(asking);
    if (!asking || row < 0)
        return;
    selImg(row, asking);
}

void importOrdersPhotoDlg::selImg(int row, ImportOrderModel *model)
{
    if (!validRow(row) || m_orderList.at(row) != model)
        return;
    // The order in work keeps its pick until its import ends: the import
    // thread reads it, and a pick made now would be marked imported with it.
    if (model == m_run->orderInWork())
        return;
    int chosen = 0;
    QString pickLabel;
    if (m_importType == ImportN8Dir) {
        const QString folder =
            FileDialogs::getExistingDirectory(this, QStringLiteral("请选择文件路径..."), m_lastSelectDir);
        if (folder.isEmpty()) {
            AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("请重新选择路径"),
                                       QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        const QString parentAbsolute = QDir::cleanPath(QDir(folder).absoluteFilePath(QStringLiteral("..")));
        QString parent = parentAbsolute;
        if (parent.endsWith(QLatin1Char('\\')) || parent.endsWith(QLatin1Char('/'))) {
            qDebug() << "最后一位是目录的符号";
            parent.chop(1);
        }
        qDebug() << "fatherPath=" << parent;
        model->setN8Str1(folder);
        model->setN8Str2(parent);
        model->setIsImported5(false);
        m_lastSelectDir = parentAbsolute;
        pickLabel = QStringLiteral("已选(%1)").arg(folder);
    } else {
        const bool video = m_importType == ImportTrialVideo || m_importType == ImportFineVideo;
        const QStringList files = FileDialogs::getOpenFileNames(
            this, video ? QStringLiteral("选择视频") : QStringLiteral("选择照片"), m_lastSelectDir,
            video ? QStringLiteral("Video File(*.mp4 *.avi)") : QStringLiteral("Image File(*.jpg *.jpeg *.png)"));
        if (files.isEmpty()) {
            AppMessageBox::information(this, QStringLiteral("提示"), QStringLiteral("没有选择任何照片"),
                                       QMessageBox::Ok, QMessageBox::Ok);
            return;
        }
        model->setFileListOfType(m_importType, files);
        model->setImportedOfType(m_importType, false);
        const QString folder = QFileInfo(files.first()).absolutePath();
        m_lastSelectDir = video ? folder : QFileInfo(folder).absolutePath();
        chosen = files.size();
        pickLabel = QStringLiteral("已选(%1)").arg(chosen);
    }

    emit m_ordersTableWgt->cellClicked(row, 0);
    emit m_ordersTableWgt->cellActivated(row, 0);
    setRowProgress(row, 0, 0, chosen, QStringLiteral("0/%1").arg(chosen));
    setRowPickLabel(row, pickLabel);
}

// --- Imported photos view --------------------------------------------------------

void importOrdersPhotoDlg::loadImportedImgs(QString orderPath)
{
    if (orderPath.isEmpty()) {
        m_importedImgLstWgt->clear();
        return; // no order folder: nothing has been imported
    }
    const QString path = withSeparator(orderPath);
    // The 200-pixel thumbnails of the type ("…100"; photos for the other types).
    const QString listed = OrderFolderTree::foldersOf(m_importType <= ImportDesign ? m_importType : ImportPhoto).thumb200;
    QString folder = PathUtil::normalize(path + listed);
    folder.chop(1);
    QDir dir(folder);
    if (!dir.exists()) {
        m_importedImgLstWgt->clear();
        return;
    }
    QStringList paths;
    const QFileInfoList entries = dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    for (const QFileInfo &entry : entries) {
        if (entry.isDir())
            continue;
        const QString filePath = folder + QLatin1Char('/') + entry.fileName();
        if (FileOperation::isFileExist(filePath))
            paths << filePath;
    }
    setImportedImgItems(paths);
}

void importOrdersPhotoDlg::setImportedImgItems(const QStringList &paths)
{
    m_importedImgLstWgt->clear();
    for (const QString &path : paths) {
        auto *item = new QListWidgetItem(FileOperation::getFileName(path));
        item->setSizeHint(QSize(100, 120));
        item->setTextAlignment(Qt::AlignBottom);
        m_importedImgLstWgt->addItem(item);
    }
    setImportedImgIcons(paths);
}

void importOrdersPhotoDlg::setImportedImgIcons(const QStringList &paths)
{
    for (int i = 0; i < paths.size() && i < m_importedImgLstWgt->count(); ++i) {
        QFile file(paths.at(i));
        QByteArray bytes;
        if (file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        QImage image;
        image.loadFromData(bytes);
        if (image.isNull())
            continue;
        image = ImageOperation::getSquareImage(
            image.scaled(100, 100, Qt::KeepAspectRatio, Qt::SmoothTransformation));
        m_importedImgLstWgt->item(i)->setIcon(QIcon(QPixmap::fromImage(image)));
    }
}

void importOrdersPhotoDlg::openImportedImgSlot()
{
    if (!m_curOrder)
        return;
    const QString path = withSeparator(m_curOrder->getCurOrderPath());
    qDebug() << "open orderPath:" << path;
    const QStringList folders = typeFolders(m_importType);
    if (folders.isEmpty() || path.isEmpty())
        return;
    QString folder = folders.first();
    folder.chop(1);
    FileOperation::openFileDir(path + folder);
}

void importOrdersPhotoDlg::deleteImportedImgSlot()
{
    QStringList names;
    for (QListWidgetItem *item : m_importedImgLstWgt->selectedItems())
        names << item->text();
    delListFiles(&names);
}

// Removes the named photos with their three smaller copies from the order's
// server folder. Only plain file names inside the order folder are touched:
// video and N8 types have no photo folders, so nothing is removed for them.
void importOrdersPhotoDlg::delListFiles(const QStringList *names)
{
    if (!m_curOrder || !names)
        return;
    const QString path = m_curOrder->getCurOrderPath();
    const QStringList folders = typeFolders(m_importType);
    if (path.isEmpty() || folders.isEmpty())
        return;
    const QString base = withSeparator(path);
    for (const QString &name : *names) {
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\'))
            || name == QLatin1String("..") || name == QLatin1String("."))
            continue;
        for (const QString &folder : folders)
            FileOperation::removeFile(base + folder + name);
    }
    loadImportedImgs(path);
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
    switch (check.refusal) {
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
        for (const QString &name : check.orders)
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
        const int count = m_orderList.at(row)->selectedCountOfType(m_importType);
        setRowStatus(row, m_importType == ImportN8Dir ? QStringLiteral("已导入") : importedStatus(count));
    });
    // The folder builder's root errors: the order goes on (or ends), the run too.
    connect(m_run, &ImportRun::rootError, this, [this](int code) {
        if (!m_closing)
            AppMessageBox::information(nullptr, kWarning,
                                       code == 1 ? QStringLiteral("服务器路径错误") : QStringLiteral("备份服务器路径错误。"));
    });
    connect(m_run, &ImportRun::n8TargetFailed, this, [this](const QString &path) {
        if (!m_closing)
            AppMessageBox::information(nullptr, kWarning, QStringLiteral("N8路径无法创建：\n") + path);
    });
    connect(m_run, &ImportRun::diskFull, this, [this] {
        if (!m_closing)
            AppMessageBox::information(this, kWarning, QStringLiteral("服务器空间不足，请清理空间后再导入"),
                                       QMessageBox::Ok, QMessageBox::Ok);
    });
    connect(m_run, &ImportRun::folderNameRefused, this, [this] {
        if (!m_closing)
            AppMessageBox::question(nullptr, kWarning, QStringLiteral("客人信息包含特殊字符，请修改后再导片"),
                                    QMessageBox::Yes, QMessageBox::Yes);
    });
    connect(m_run, &ImportRun::allDone, this, [this](int finished, const QStringList &unfinished) {
        if (m_closing)
            return;
        QString text = QStringLiteral("%1个订单已经全部导完").arg(finished);
        if (!unfinished.isEmpty())
            text += QStringLiteral("\n以下订单没有导完：\n") + unfinished.join(QLatin1Char('\n'));
        AppMessageBox::information(this, QStringLiteral("导入完成"), text, QMessageBox::Ok, QMessageBox::Ok);
    });
    connect(m_run, &ImportRun::runEnded, this, [this] {
        if (m_closing)
            return;
        m_importAllOrdersBtn->setText(QStringLiteral("批量导片"));
        m_importAllOrdersBtn->setEnabled(true);
        setImportCtrlsEnabled(true);
        m_prefieFolderEdit->setEnabled(false);
        // Orders that waited during the run show their own state now.
        if (m_ordersTableWgt->rowCount() > m_run->orders().size())
            rebuildOrderTable();
    });
    connect(m_run, &ImportRun::videoListAnswered, this, [](const QString &message) {
        AppMessageBox::information(nullptr, QStringLiteral("温馨提示"), message);
    });
}

void importOrdersPhotoDlg::reImportBtnSlot()
{
    if (!m_curOrder || isRunning())
        return;
    m_selectImgTableWgt->setRowCount(0);
    m_selectImgTableWgt->clear();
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

// --- Video list update -------------------------------------------------------------

void importOrdersPhotoDlg::upDataVideoUrlsBtnSlot()
{
    const QString title = QStringLiteral("温馨提示");
    if (!m_curOrder) {
        AppMessageBox::information(nullptr, title, QStringLiteral("请选择更新视频的订单"));
        return;
    }
    const ImportRun::VideoListing listing = ImportRun::listVideos(m_curOrder, m_importType);
    if (listing.status == ImportRun::VideoListing::NoOrderFolder) {
        AppMessageBox::information(nullptr, title, QStringLiteral("此订单未导视频"));
        return;
    }
    if (listing.status == ImportRun::VideoListing::FolderMissing) {
        AppMessageBox::information(nullptr, title, QStringLiteral("此订单导片路径打不开，请检查服务器是否连接成功！"));
        return;
    }
    const bool trial = m_importType == ImportTrialVideo;
    const bool fine = m_importType == ImportFineVideo;
    if (listing.names.isEmpty()) {
        QString text;
        if (trial)
            text = listing.folder + QStringLiteral("  没有试拍视频， 是否要将<font color=\"red\">选片系统 试拍视频列表</font>列表清空？ ");
        else if (fine)
            text = listing.folder + QStringLiteral("  没有精修视频， 是否要将<font color=\"red\">选片系统 精修视频列表</font>列表清空？ ");
        if (AppMessageBox::information(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
            == QMessageBox::Yes)
            m_run->sendVideoList(m_curOrder, m_importType, QString(), QString());
        return;
    }
    QString head;
    if (trial)
        head = QStringLiteral("是否要将<font color=\"red\">选片系统 试拍视频列表</font>更新为:  <br/> ");
    else if (fine)
        head = QStringLiteral("是否要将<font color=\"red\">选片系统 精修视频列表</font>更新为: <br/>");
    QString listingText;
    for (const QString &name : listing.names)
        listingText += name + QStringLiteral("<br/>");
    const QString text = head + QStringLiteral("<font size='18' color='blue'>") + listingText + QStringLiteral("</font>");
    if (AppMessageBox::information(nullptr, title, text, QMessageBox::Yes | QMessageBox::No, QMessageBox::No)
        == QMessageBox::Yes)
        m_run->sendVideoList(m_curOrder, m_importType, listing.names.join(QLatin1Char('|')),
                             listing.paths.join(QLatin1Char('|')));
}
