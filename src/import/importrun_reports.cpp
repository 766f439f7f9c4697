// What a batch import tells the back end: the counts and folders of each
// order, its N8 folder and video lists, and the reset before an order is
// imported again.

#include "importrun.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importreport.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "photostore.h"

#include <QDateTime>
#include <QDir>

#include <utility>

// --- Re-import and videos ----------------------------------------------------------

void ImportRun::resetForReImport(ImportOrderModel *order, ImportTypeEnum importType)
{
    if (!order || m_orderInWork == order)
        return;
    // The folders are forgotten: a report of an earlier import into them
    // that the back end did not take can no longer be counted.
    order->setUnrecordedOfType(importType, ImportOrderModel::Unrecorded());
    order->setCurOrderPath(QString());
    order->setCurOrderBakPath(QString());
    if (importType <= ImportDesign) {  // video and N8 picks stay as they are
        order->setFileListOfType(importType, {});
        order->setSelectedCountOfType(importType, 0);
        order->setImportedCountOfType(importType, 0);
        order->setImportedOfType(importType, false);
    }
    updateFinishInfo(order, importType, QStringLiteral("0"), 0, 0);
}

ImportRun::VideoListing ImportRun::listVideos(ImportOrderModel *order, ImportTypeEnum importType)
{
    return listVideos(order ? order->getCurOrderPath() : QString(), importType);
}

ImportRun::VideoListing ImportRun::listVideos(const QString &orderFolder, ImportTypeEnum importType)
{
    VideoListing listing;
    if (orderFolder.isEmpty())
        return listing;
    // A folder the back end gave may lack its separator.
    listing.folder = PathUtil::withSeparator(orderFolder);
    if (isVideoImport(importType))
        listing.folder += OrderFolderTree::foldersOf(importType).store;
    const QDir dir(PathUtil::normalize(listing.folder));
    if (!dir.exists()) {
        listing.status = VideoListing::FolderMissing;
        return listing;
    }
    listing.status = VideoListing::Listed;
    // A clip being stored right now is not in the folder yet.
    for (const QString &name : dir.entryList(QDir::Files, QDir::Unsorted)) {
        if (!PhotoStore::isTemporaryName(name))
            listing.names << name;
    }
    for (const QString &name : qAsConst(listing.names))
        listing.paths << dir.absoluteFilePath(name);
    return listing;
}

void ImportRun::sendVideoList(ImportOrderModel *order, ImportTypeEnum importType, const QString &videofiles,
                              const QString &videopaths)
{
    const QByteArray body = ImportReport::updateVideoBody(m_session, m_shop, order->getOrderPhotoId(), importType,
                                                          videofiles, videopaths, QDateTime::currentMSecsSinceEpoch());
    qCDebug(lcImport) << "更新选片视频地址:===" << m_session.actions.updatevideo;
    qCDebug(lcImport) << "postData===" << body;
    HttpRequest *request = HttpRequest::startNetRequest(m_session.actions.updatevideo, body, true, m_window);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRun::httpUploadVideoListJson);
}

// --- Reports to the back end -----------------------------------------------------

HttpRequest *ImportRun::updateFinishInfo(ImportOrderModel *order, ImportTypeEnum importType, const QString &importype, int picnumber,
                                 int picbacknumber, const QStringList &videoNames, VideoNames names,
                                 Delivery delivery)
{
    return updateFinishInfo(ImportReport::PicPathOrder::from(order, importType), importType, importype, picnumber,
                            picbacknumber, videoNames, names, delivery);
}

HttpRequest *ImportRun::updateFinishInfo(ImportReport::PicPathOrder report, ImportTypeEnum importType, const QString &importype,
                                         int picnumber, int picbacknumber, const QStringList &videoNames,
                                         VideoNames names, Delivery delivery)
{
    if (isVideoImport(importType)
        && (names == VideoNames::AsGiven || (!videoNames.isEmpty() && videoNames.size() == report.videos.size())))
        report.videos = videoNames;
    const std::optional<QByteArray> body = ImportReport::updatePicPathBody(
        m_session, m_shop, report, importType, importype, picnumber, picbacknumber,
        QDateTime::currentMSecsSinceEpoch());
    if (!body)
        return nullptr;
    qCDebug(lcImport) << "提交路径地址1:===" << m_session.actions.updatepicpath;
    qCDebug(lcImport) << "postData===" << *body;
    HttpRequest *request = delivery == Delivery::Quiet
                               ? HttpRequest::startQuietRequest(m_session.actions.updatepicpath, *body)
                               : HttpRequest::startNetRequest(m_session.actions.updatepicpath, *body, true, m_window);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRun::httpUploadOrderInfoJson);
    return request;
}

HttpRequest *ImportRun::updateN8Info(ImportOrderModel *order, const QString &n8path)
{
    qCDebug(lcImport) << "getOrderPath=" << order->getCurOrderPath();
    const QByteArray body = ImportReport::saveN8PathBody(m_shop, order->getOrderPhotoId(), n8path);
    HttpRequest *request = HttpRequest::startQuietRequest(m_session.actions.saven8path, body);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRun::httpUploadN8InfoJson);
    return request;
}

// The report that makes an order done.
void ImportRun::sendFinishReport(int row, const ImportOrderModel::Unrecorded &basis,
                                 const ImportCounts::Counts &now)
{
    ImportOrderModel *order = m_orders.at(row);
    const ImportTypeEnum importType = m_importType;
    const QPointer<ImportOrderModel> guard(order);
    if (importType == ImportN8Dir) {
        awaitFinishAnswer(guard, importType, basis, updateN8Info(order, order->getN8PathTop()));
        return;
    }
    // What the folders hold now, against what they held before the import;
    // the order is read now, as it is when its import ends.
    const ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
    auto send = [this, report, importType, picnumber = now.server - basis.serverBefore,
                 picbacknumber = now.backup - basis.backupBefore, videos = basis.storedVideos] {
        return updateFinishInfo(report, importType, QStringLiteral("1"), picnumber, picbacknumber, videos,
                                VideoNames::AsGiven, Delivery::Quiet);
    };
    if (!m_startReport || m_startReportOrder != order) {
        awaitFinishAnswer(guard, importType, basis, send());
        return;
    }
    // Every report goes over a connection of its own, and the back end keeps
    // the one it hears last: sent at once, the finish could overtake the
    // order's start report and leave the order recorded as just started with
    // no photos. It leaves once the start report is answered or given up.
    m_unansweredReports << guard;
    m_afterStartReport.append({guard, importType, basis, send});
    connect(m_startReport.data(), &QObject::destroyed, this, [this] {
        const QList<WaitingFinish> waiting = std::exchange(m_afterStartReport, {});
        for (const WaitingFinish &finish : waiting) {
            m_unansweredReports.removeOne(finish.order);
            awaitFinishAnswer(finish.order, finish.importType, finish.basis, finish.send());
        }
        if (m_running)
            checkRunEnd();
    }, Qt::QueuedConnection);
}

// Its answer decides: taken, the order is recorded; not taken (no answer, a
// refusal), the order is marked unrecorded with the reason, for the run's end
// and for a later run.
void ImportRun::awaitFinishAnswer(const QPointer<ImportOrderModel> &guard, ImportTypeEnum importType,
                                  const ImportOrderModel::Unrecorded &basis, HttpRequest *request)
{
    if (!request)
        return;
    m_unansweredReports << guard;
    // The answer may end the run, and the end box waits in an event loop of
    // its own: it is taken after the network code has let go of the reply,
    // never from inside its finished signal (a loop that releases deferred
    // objects would free the reply under it).
    connect(request, &HttpRequest::netSuccessInfo, this, [this, guard, importType, basis](const QJsonObject &reply) {
        finishReportAnswered(guard, importType, basis, refusalOf(reply));
    }, Qt::QueuedConnection);
    connect(request, &HttpRequest::netFailed, this, [this, guard, importType, basis](const QString &cause) {
        finishReportAnswered(guard, importType, basis, cause);
    }, Qt::QueuedConnection);
}

QString ImportRun::refusalOf(const QJsonObject &reply)
{
    const BackendReply r = BackendReply::fromObject(reply);
    if (!r.refused())
        return QString();
    if (!r.message.isEmpty())
        return r.message;
    return r.code.isEmpty() ? QStringLiteral("后台没有接受") : QStringLiteral("后台没有接受，代码：%1").arg(r.code);
}

// The report of an order the back end has no record of goes again with what
// its folders hold now, counted on a worker; the run's end waits for it.
void ImportRun::reportAgain(int row)
{
    ImportOrderModel *order = m_orders.at(row);
    const QPointer<ImportOrderModel> guard(order);
    m_unansweredReports << guard;
    const ImportTypeEnum importType = m_importType;
    if (importType == ImportN8Dir) {
        m_unansweredReports.removeOne(guard);
        sendFinishReport(row, order->unrecordedOfType(importType), ImportCounts::Counts());
        return;
    }
    offThread([server = order->getCurOrderPath(), backup = order->getCurOrderBakPath(), importType] {
        return ImportCounts::of(server, backup, importType);
    }, [this, guard, importType](const ImportCounts::Counts &now) {
        m_unansweredReports.removeOne(guard);
        const int at = guard && m_running && !m_closing && importType == m_importType ? m_orders.indexOf(guard) : -1;
        if (validRow(at))
            sendFinishReport(at, guard->unrecordedOfType(importType), now);
        if (m_running)
            checkRunEnd();
    });
}

void ImportRun::finishReportAnswered(const QPointer<ImportOrderModel> &guard, ImportTypeEnum importType,
                                     ImportOrderModel::Unrecorded basis, const QString &failure)
{
    m_unansweredReports.removeOne(guard);
    ImportOrderModel *order = guard.data();
    if (m_closing)
        return;
    // Rows are the run's list only while it goes (see the class comment).
    const int row = m_running && order ? m_orders.indexOf(order) : -1;
    if (order && failure.isEmpty()) {
        const bool wasUnrecorded = order->isUnrecordedOfType(importType);
        order->setUnrecordedOfType(importType, ImportOrderModel::Unrecorded());
        if (wasUnrecorded && validRow(row))
            emit orderImported(row);
    } else if (order) {
        qCDebug(lcImport) << "the back end has no record of" << order->getOrderFolderName() << failure;
        basis.pending = true;
        basis.reason = failure;
        order->setUnrecordedOfType(importType, basis);
        if (validRow(row))
            emit orderUnrecorded(row);
    }
    if (m_running)
        checkRunEnd();
}

QList<ImportOrderModel *> ImportRun::ordersAwaitingRecord() const
{
    QList<ImportOrderModel *> orders;
    for (const QPointer<ImportOrderModel> &order : m_unansweredReports) {
        if (order && !orders.contains(order))
            orders << order;
    }
    return orders;
}

void ImportRun::httpUploadOrderInfoJson(QJsonObject infoJson)
{
    qCDebug(lcImport).noquote() << "infoJson" << BackendReply::logText(infoJson);
}

void ImportRun::httpUploadN8InfoJson(QJsonObject infoJson)
{
    qCDebug(lcImport).noquote() << "infoJson" << BackendReply::logText(infoJson);
}

void ImportRun::httpUploadVideoListJson(QJsonObject infoJson)
{
    emit videoListAnswered(jsonString(infoJson, QStringLiteral("message")));
}
