// The batch import window's files: choosing the files of an order (with the
// back end's check whether its selection is finished) and the view of the
// photos the order already has on the server.

#include "importordersphotodlg.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "fileoperation.h"
#include "filedialogs.h"
#include "folderopener.h"
#include "formbody.h"
#include "importcounts.h"
#include "importedphotoloader.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importordertable.h"
#include "importrun.h"
#include "offthread.h"
#include "photoquestions.h"

#include <QDir>
#include <QFileInfo>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTableWidget>

namespace {
const QString kWarning = QStringLiteral("警告");
} // namespace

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
                                .add(QStringLiteral("token"), m_session.token)
                                .add(QStringLiteral("shopid"), m_shop.shopId)
                                .add(QStringLiteral("superid"), m_shop.superId)
                                .add(QStringLiteral("order_photo_id"), model->getOrderPhotoId())
                                .add(QStringLiteral("eid"), m_shop.eid)
                                .add(QStringLiteral("personid"), m_shop.eid)
                                .add(QStringLiteral("uid"), m_session.uid);
    m_selImgManager = new QNetworkAccessManager(this);
    connect(m_selImgManager, &QNetworkAccessManager::finished, this, &importOrdersPhotoDlg::isCanSelImgSlot);
    QNetworkReply *reply = BackendRequest::post(m_selImgManager, m_session.actions.order_isrole12finish, body);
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
    if (answer.showNetworkError(this))
        return;
    qCDebug(lcImport).noquote() << "query order Json:" << answer.logText();
    if (!answer.isObject) {
        AppMessageBox::information(this, kWarning, QStringLiteral("请求失败"));
        return;
    }
    if (answer.refused()) {
        AppMessageBox::information(this, kWarning, QStringLiteral("请求失败：") + answer.code);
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
    // The order in work keeps its pick until its import ends: its thread
    // works on the pick the order had when it started, and a pick made now
    // would be marked imported with it.
    if (model == m_run->orderInWork())
        return;
    int chosen = 0;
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
            parent.chop(1);
        }
        qCDebug(lcImport) << "fatherPath=" << parent;
        model->setN8Str1(folder);
        model->setN8Str2(parent);
        model->setImportedOfType(ImportN8Dir, false);
        m_lastSelectDir = parentAbsolute;
    } else {
        const bool video = m_importType == ImportTrialVideo || m_importType == ImportFineVideo;
        const QStringList files = FileDialogs::getOpenFileNames(
            this, video ? QStringLiteral("选择视频") : QStringLiteral("选择照片"), m_lastSelectDir,
            video ? QStringLiteral("视频文件(*.mp4 *.avi)") : QStringLiteral("图片文件(*.jpg *.jpeg *.png)"));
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
    }

    emit m_ordersTableWgt->cellClicked(row, 0);
    emit m_ordersTableWgt->cellActivated(row, 0);
    setRowProgress(row, 0, 0, chosen, QStringLiteral("0/%1").arg(chosen));
    setRowPickLabel(row, ImportOrderTable::pickedText(model, m_importType));
}

// --- Imported photos view --------------------------------------------------------

// The folder is listed and its pictures read on a worker. Another order (or
// type) empties the view at once, so nothing of the one before can be chosen
// for deletion meanwhile; the same order keeps what it shows until the new
// listing is in.
void importOrdersPhotoDlg::loadImportedImgs(QString orderPath)
{
    const QString source = QString::number(m_importType) + QLatin1Char(' ') + orderPath;
    if (source != m_importedSource) {
        m_importedSource = source;
        m_importedImgLstWgt->clear();
        m_importedListing = {};
    }
    m_importedType = m_importType;
    m_importedLoader->list(orderPath, m_importType);
}

// A listing that is what the view already shows (the same files, unchanged)
// leaves the view and its pictures as they are: the end of a run asks again
// for the order it has just shown.
void importOrdersPhotoDlg::showImportedImgs(const ImportedPhotos::Listing &listing)
{
    if (listing == m_importedListing && m_importedImgLstWgt->count() == listing.paths.size())
        return;
    m_importedListing = listing;
    m_importedImgLstWgt->clear();  // the earlier pictures stop here
    for (const QString &path : listing.paths) {
        auto *item = new QListWidgetItem(FileOperation::getFileName(path));
        item->setSizeHint(QSize(ImportedPhotos::kIconSize, 120));
        item->setTextAlignment(Qt::AlignBottom);
        m_importedImgLstWgt->addItem(item);
    }
    m_importedLoader->load(listing.paths);
}

void importOrdersPhotoDlg::openImportedImgSlot()
{
    if (!m_curOrder)
        return;
    qCDebug(lcImport) << "open orderPath:" << m_curOrder->getCurOrderPath();
    const QString folder = ImportedPhotos::photoFolder(m_curOrder->getCurOrderPath(), m_importType);
    if (!folder.isEmpty())
        FolderOpener::open(this, folder);
}

// The photos go only after the user agreed ("否" is the default): finished
// photos and design images have no copy anywhere else. The types without
// photo folders delete nothing and ask nothing. The photos are those of the
// type the view shows: same-named files of another type stay.
void importOrdersPhotoDlg::deleteImportedImgSlot()
{
    if (!m_curOrder)
        return;
    QStringList names;
    for (QListWidgetItem *item : m_importedImgLstWgt->selectedItems())
        names << item->text();
    const bool photos = !ImportedPhotos::photoFolder(m_curOrder->getCurOrderPath(), m_importedType).isEmpty();
    if (!photos || names.isEmpty() || !PhotoQuestions::confirmDeletion(this, names))
        return;
    delListFiles(&names);
}

// After the removal the order's count of the type, and its row, show the
// folder as it is now (a row waiting for the run or in work keeps its state;
// a row showing another type has nothing to change).
// The removal runs on the window's file pool; the window goes on meanwhile.
void importOrdersPhotoDlg::delListFiles(const QStringList *names)
{
    if (!m_curOrder || !names)
        return;
    const ImportTypeEnum type = m_importedType;
    ++m_shareTasks;
    OffThread::run(
            m_fileWork, this,
            [folder = m_curOrder->getCurOrderPath(), type, names = *names] {
                ImportedPhotos::remove(folder, type, names);
                return ImportCounts::selected(folder, type);
            },
            [this, order = QPointer<ImportOrderModel>(m_curOrder), type, any = !names->isEmpty()](int count) {
                --m_shareTasks;
                if (order && m_orderList.contains(order))
                    importedDeleted(order, type, any, count);
            });
}

void importOrdersPhotoDlg::importedDeleted(ImportOrderModel *order, ImportTypeEnum type, bool any, int count)
{
    if (order == m_curOrder)
        loadImportedImgs(order->getCurOrderPath());
    if (type > ImportDesign || !any)
        return;
    if (count >= 0)
        order->setSelectedCountOfType(type, quint16(count));
    if (type != m_importType || order != m_curOrder)
        return;
    const int row = curRow();
    const QTableWidgetItem *status = validRow(row) ? m_ordersTableWgt->item(row, 3) : nullptr;
    if (!status || m_curOrder == m_run->orderInWork() || status->text() == QLatin1String("等待导入"))
        return;
    showImportedState(row);
}
