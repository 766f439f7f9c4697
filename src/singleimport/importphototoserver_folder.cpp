// The order folder of the single-order import window: the lookup at the back
// end, the check that the folder exists, the append names read from it, the
// listing of the imported photos, the photo date and the deletion of
// imported photos.

#include "importphototoserver.h"
#include "ui_importphototoserver.h"

#include "appmessagebox.h"
#include "backendreply.h"
#include "calendarpicker.h"
#include "globals.h"
#include "iconbatch.h"
#include "importedphotos.h"
#include "offthread.h"
#include "pathutil.h"
#include "photoquestions.h"
#include "safepath.h"
#include "singleimportlisting.h"
#include "singleimportlog.h"
#include "singleimportnames.h"
#include "singleimportrequests.h"
#include "windowplacement.h"
#include "windowrelay.h"

#include <QButtonGroup>
#include <QJsonDocument>
#include <QLabel>
#include <QListWidget>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardItemModel>

QNetworkReply *ImportPhotoToServer::post(const QString &url, const QByteArray &body,
                                         void (ImportPhotoToServer::*slot)(QNetworkReply *), const char *urlLabel,
                                         const char *bodyLabel)
{
    if (!manager)
        manager = new QNetworkAccessManager(this);
    QNetworkReply *reply = BackendRequest::post(manager, url, body);
    reply->setProperty("lookup", m_lookup);
    connect(reply, &QNetworkReply::finished, this, [this, reply, slot] { (this->*slot)(reply); });
    if (urlLabel)
        qCDebug(lcSingleImport) << urlLabel << url;
    if (bodyLabel)
        qCDebug(lcSingleImport) << bodyLabel << body;
    return reply;
}

QString ImportPhotoToServer::asFolder(const QString &path)
{
    QString folder = path.trimmed();
    QChar separator = QLatin1Char('/');
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        separator = folder.back();
        folder.chop(1);
    }
    return folder.isEmpty() ? QString() : folder + separator;
}

void ImportPhotoToServer::setOrderFolders(const QString &server, const QString &backup)
{
    sentOrderPath = server;
    sentOrderBakPath = backup;
    orderPath = PathUtil::readFolder(server);
    orderBakPath = PathUtil::readFolder(backup);
}

// --- Lookup -----------------------------------------------------------------------------

void ImportPhotoToServer::importBtnAction()
{
    const SingleImportKind chosen = SingleImportKind::ofButton(kindGroup->checkedId());
    if (chosen.isValid()) {
        // The icons of the kind before are not this kind's photos.
        if (chosen.kind != m_kind.kind)
            clearListing(chosen.caption);
        m_kind = chosen;
        for (QAbstractButton *button : kindGroup->buttons()) {
            if (button == kindGroup->checkedButton())
                button->setText(chosen.loadingText);
            else
                button->setEnabled(false);
        }
        loadingLabel->show();
    }
    if (m_kind.isValid())
        setKindControls();
    queryOrderPath();
    // The picked photos were named for the kind and folder before: they are
    // picked again, and the count goes with them.
    if (photoModel) {
        clickClearPhoto();
        ui->tableView->setModel(photoModel);
    }
    ui->importButton->setEnabled(false);
}

void ImportPhotoToServer::setKindControls()
{
    setWindowTitle(m_kind.windowTitle);
    ui->pushButton_photodate->setEnabled(false);
    ui->lineEdit_orderPRName->setReadOnly(!m_kind.editableNames);
    ui->lineEdit_folderAppendName->setVisible(m_kind.editableNames);
    ui->label_6->setVisible(m_kind.editableNames);
    ui->label_8->setText(m_kind.appendNameLabel);
    ui->lineEdit_picAppendName->setReadOnly(!m_kind.editableNames);
}

void ImportPhotoToServer::queryOrderPath()
{
    // Only the answer to the latest lookup counts, and no listing before it.
    ++m_lookup;
    ++m_listing;
    m_lookupFailed = false;
    post(m_session.actions.get_order_path,
         SingleImportRequests::orderPathBody(m_session, m_shop, m_order.orderPhotoId),
         &ImportPhotoToServer::backOrderPath, "query order url:", "query order paras:");
}

void ImportPhotoToServer::backOrderPath(QNetworkReply *reply)
{
    if (reply->property("lookup").toInt() != m_lookup) {
        reply->deleteLater();
        return;
    }
    const BackendReply r = BackendReply::takeShowingNetworkError(reply, this);
    if (r.networkError) {
        lookupFailed();
        return;
    }
    qCDebug(lcSingleImport) << "order path:" << r.body;
    if (!r.isObject) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("数据格式错误"));
        lookupFailed();
        return;
    }
    qCDebug(lcSingleImport) << "orderInfo:" << r.object;
    if (r.refused()) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("错误代码：") + r.code);
        lookupFailed();
        return;
    }
    const QJsonObject data = r.object.value(QStringLiteral("data")).toObject();
    setOrderFolders(asFolder(jsonString(data, QStringLiteral("orderpath"))),
                    asFolder(jsonString(data, QStringLiteral("orderbakpicpath"))));
    // Photos are written to these folders and deleted from them: a folder
    // that is not a usable root is refused, and nothing is done with it.
    for (const QString &folder : {sentOrderPath, sentOrderBakPath}) {
        const QString why = folder.isEmpty() ? QString() : SafePath::rootRefusal(folder);
        if (why.isEmpty())
            continue;
        AppMessageBox::information(this, QStringLiteral("警告"),
                                   QStringLiteral("订单%1的路径不可用：%2（%3）").arg(m_order.orderPayForKey, folder, why));
        setOrderFolders(QString(), QString());
        lookupFailed();
        return;
    }
    ui->selectButton->show();
    if (!orderPath.isEmpty()) {
        ui->reimportButton->show();
        listOrder(true);
        return;
    }
    ui->reimportButton->hide();
    ui->lineEdit_folderAppendName->setReadOnly(false);
    ui->lineEdit_picAppendName->setReadOnly(false);
    refreshOrderPhotos(orderPath);
    refreshBtn(true);
    loadingLabel->hide();
}

void ImportPhotoToServer::lookupFailed()
{
    m_lookupFailed = true;
    // Nothing is known of the folder: nothing is shown of it.
    clearListing(m_kind.caption);
    loadingLabel->hide();
    if (!m_running)
        refreshBtn(false);
}

void ImportPhotoToServer::onIsPathExist(bool exist)
{
    qCDebug(lcSingleImport) << "onIsPathExist" << (exist ? "true" : "false");
    if (exist) {
        listOrder(true);
        return;
    }
    // No folder, no photos: the icons of an earlier listing go.
    clearListing(m_kind.caption + QStringLiteral("（0张）"));
    refreshBtn(false);
    loadingLabel->hide();
}

void ImportPhotoToServer::clearListing(const QString &heading)
{
    if (m_iconBatch)
        m_iconBatch->retire();
    photoList->clear();
    orderPhotoCount = 0;
    ui->label_4->setText(heading);
}

void ImportPhotoToServer::writeOrderAppendPath(const SingleImportNames::KindFolderListing &photos)
{
    ui->lineEdit_folderAppendName->setReadOnly(true);
    ui->lineEdit_picAppendName->setReadOnly(true);
    QString appendName;
    if (SingleImportNames::folderAppendName(orderPath, m_order.serviceTimes, &appendName))
        ui->lineEdit_folderAppendName->setText(appendName);
    if (photos.firstJpg.isEmpty())
        return;
    qCDebug(lcSingleImport) << "photoName" << photos.firstJpg;
    qCDebug(lcSingleImport) << "sepratePhotoName" << photos.firstJpg.split(QLatin1Char('-'));
    if (SingleImportNames::photoAppendName(photos.firstJpg, &appendName))
        ui->lineEdit_picAppendName->setText(appendName);
}

// Lists the icons of the photos of the chosen kind that lie in the order
// folder; an order without a folder lists nothing. The folder is read on the
// folder pool; until the answer comes the list shows what it showed.
void ImportPhotoToServer::refreshOrderPhotos(QString path)
{
    if (path.isEmpty()) {
        ++m_listing;  // an earlier listing still on its way shows nothing
        clearListing((m_kind.isValid() ? m_kind.caption : QString()) + QStringLiteral("（0张）"));
        return;
    }
    listOrder(false);
}

void ImportPhotoToServer::listOrder(bool lookupEnd)
{
    const int listing = ++m_listing;
    const int lookup = m_lookup;
    const SingleImportKind k = m_kind.isValid() ? m_kind : SingleImportKind::of(0);
    OffThread::run(
            m_folderWork, this,
            [folder = PathUtil::withSeparator(orderPath), k, lookupEnd] {
                return SingleImportListing::read(folder, k, lookupEnd);
            },
            [this, listing, lookup, lookupEnd](const SingleImportListing::Listing &found) {
                // Only the latest listing counts, and the end of a lookup
                // only for the latest lookup.
                if (listing == m_listing && (!lookupEnd || lookup == m_lookup))
                    showListing(found, lookupEnd);
            });
}

void ImportPhotoToServer::showListing(const SingleImportListing::Listing &found, bool lookupEnd)
{
    if (lookupEnd) {
        qCDebug(lcSingleImport) << "目录是否存在" << (found.exists ? "true" : "false");
        if (!found.exists) {
            onIsPathExist(false);
            return;
        }
        // One listing of the kind folder gives the append name, the photos
        // the icons stand for and the count.
        writeOrderAppendPath(found.photos);
    }
    const QString caption = m_kind.isValid() ? m_kind.caption : QString();
    loadThumbnails(found.icons);
    orderPhotoCount = found.photos.jpgCount;
    if (!found.hasIcons && orderPhotoCount == 0)
        ui->label_4->setText(caption + QStringLiteral("（0张）"));
    else
        ui->label_4->setText(caption + QStringLiteral("（") + QString::number(orderPhotoCount) + QStringLiteral("张)"));
    if (lookupEnd) {
        refreshBtn(true);
        loadingLabel->hide();
    }
}

// --- Photo date -----------------------------------------------------------------------------

void ImportPhotoToServer::on_pushButton_photodate_clicked()
{
    auto *picker = new CalendarPicker(this);
    picker->setAttribute(Qt::WA_DeleteOnClose);
    connect(picker, &CalendarPicker::urgentDate, this, &ImportPhotoToServer::on_newPhotoDateDate);
    WindowPlacement::fitOnScreen(picker);  // centred, not in a corner
    picker->show();
}

void ImportPhotoToServer::on_newPhotoDateDate(QString date)
{
    // A cleared date is no photo date: nothing is sent, nothing changes.
    if (date.isEmpty())
        return;
    ui->pushButton_photodate->setText(date);
    postPhotoDate();
    qCDebug(lcSingleImport) << "sepratePhotoName" << date.split(QLatin1Char('-'));
    const QString prefix = SingleImportNames::orderPrefix(date);
    if (!prefix.isEmpty())
        ui->lineEdit_orderPRName->setText(prefix);
}

void ImportPhotoToServer::postPhotoDate()
{
    const QString date = ui->pushButton_photodate->text();
    if (date.isEmpty())
        return;
    post(m_session.actions.updatephotodate,
         SingleImportRequests::photoDateBody(m_session, m_shop, m_order.orderPhotoId, date),
         &ImportPhotoToServer::queryPostPhotoDate);
}

void ImportPhotoToServer::queryPostPhotoDate(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::takeShowingNetworkError(reply, this);
    if (r.networkError || !r.isObject)
        return;
    if (r.refused()) {
        AppMessageBox::information(this, QStringLiteral("警告"), QStringLiteral("错误代码：") + r.code);
        return;
    }
    emit refreshSearchTable();
    m_order.shotDate = ui->pushButton_photodate->text();
}

// --- Deletion -------------------------------------------------------------------------------

// The photos go only after the user agreed ("否" is the default): finished
// photos and design images have no copy anywhere else.
void ImportPhotoToServer::delListPhotoAction()
{
    qCDebug(lcSingleImport) << "orderPath:" << orderPath;
    QStringList names;
    for (const QListWidgetItem *item : photoList->selectedItems())
        names << item->text();
    if (!names.isEmpty() && !PhotoQuestions::confirmDeletion(this, names))
        return;
    delListFiles(&names);
}

// Each named photo goes with its three thumbnails, on the folder pool (they
// lie on the server); then the folder is looked up and listed again.
void ImportPhotoToServer::delListFiles(const QStringList *files)
{
    if (!m_kind.isValid() || !files) {
        queryOrderPath();
        return;
    }
    ui->label_4->setText(QStringLiteral("正在删除照片..."));
    OffThread::run(
            m_folderWork, this,
            [folder = orderPath, kind = m_kind.kind, names = *files] { ImportedPhotos::remove(folder, kind, names); },
            [this] { queryOrderPath(); });
}
