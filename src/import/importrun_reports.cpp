// What a batch import tells the back end: the counts and folders of each
// order, its N8 folder and video lists, and the reset before an order is
// imported again.

#include "importrun.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importordermodel.h"
#include "importreport.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "photostore.h"

#include <QDateTime>
#include <QDebug>
#include <QDir>

// --- Re-import and videos ----------------------------------------------------------

void ImportRun::resetForReImport(ImportOrderModel *order, int importType)
{
    if (!order || m_orderInWork == order)
        return;
    order->setCurOrderPath(QString());
    order->setCurOrderBakPath(QString());
    if (importType <= ImportDesign) {  // video and N8 picks stay as they are
        order->setFileListOfType(importType, {});
        order->setSelectedCountOfType(importType, 0);
        order->setImportedCountOfType(importType, 0);
        order->setImportedOfType(importType, false);
    }
    updateFinishInfo(order, importType, QStringLiteral("0"), 0, 0);
    qDebug() << "updateFinishInfo3----";
}

ImportRun::VideoListing ImportRun::listVideos(ImportOrderModel *order, int importType)
{
    VideoListing listing;
    if (!order || order->getCurOrderPath().isEmpty())
        return listing;
    // A folder the back end gave may lack its separator.
    listing.folder = PathUtil::withSeparator(order->getCurOrderPath());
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

void ImportRun::sendVideoList(ImportOrderModel *order, int importType, const QString &videofiles,
                              const QString &videopaths)
{
    const QByteArray body = ImportReport::updateVideoBody(m_session, m_shop, order->getOrderPhotoId(), importType,
                                                          videofiles, videopaths, QDateTime::currentMSecsSinceEpoch());
    qDebug() << "更新选片视频地址:===" << m_session.actions.updatevideo;
    qDebug() << "postData===" << body;
    HttpRequest *request = HttpRequest::startNetRequest(m_session.actions.updatevideo, body, true, m_window);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRun::httpUploadVideoListJson);
}

// --- Reports to the back end -----------------------------------------------------

HttpRequest *ImportRun::updateFinishInfo(ImportOrderModel *order, int importType, const QString &importype, int picnumber,
                                 int picbacknumber, const QStringList &videoNames, VideoNames names)
{
    ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
    if (isVideoImport(importType)
        && (names == VideoNames::AsGiven || (!videoNames.isEmpty() && videoNames.size() == report.videos.size())))
        report.videos = videoNames;
    const std::optional<QByteArray> body = ImportReport::updatePicPathBody(
        m_session, m_shop, report, importType, importype, picnumber, picbacknumber,
        QDateTime::currentMSecsSinceEpoch());
    if (!body)
        return nullptr;
    qDebug() << "提交路径地址1:===" << m_session.actions.updatepicpath;
    qDebug() << "postData===" << *body;
    HttpRequest *request = HttpRequest::startNetRequest(m_session.actions.updatepicpath, *body, true, m_window);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRun::httpUploadOrderInfoJson);
    return request;
}

void ImportRun::updateN8Info(ImportOrderModel *order, const QString &n8path)
{
    qDebug() << "getOrderPath=" << order->getCurOrderPath();
    const QByteArray body = ImportReport::saveN8PathBody(m_shop, order->getOrderPhotoId(), n8path);
    HttpRequest *request = HttpRequest::startNetRequest(m_session.actions.saven8path, body, true, m_window);
    connect(request, &HttpRequest::netSuccessInfo, this, &ImportRun::httpUploadN8InfoJson);
}

void ImportRun::httpUploadOrderInfoJson(QJsonObject infoJson)
{
    qDebug() << "infoJson" << infoJson << jsonString(infoJson, QStringLiteral("code"));
}

void ImportRun::httpUploadN8InfoJson(QJsonObject infoJson)
{
    qDebug() << "infoJson" << infoJson << jsonString(infoJson, QStringLiteral("code"));
}

void ImportRun::httpUploadVideoListJson(QJsonObject infoJson)
{
    emit videoListAnswered(jsonString(infoJson, QStringLiteral("message")));
}
