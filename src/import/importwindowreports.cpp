#include "importwindowreports.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importlog.h"
#include "importordermodel.h"
#include "importowedreport.h"
#include "importreport.h"
#include "orderfoldertree.h"
#include "owedreport.h"
#include "pathutil.h"
#include "windowwork.h"

#include <QDateTime>
#include <QDir>
#include <QWidget>

namespace ImportWindowReports {

namespace {

HttpRequest *post(const QString &url, const QByteArray &body, QWidget *window)
{
    qCDebug(lcImport) << "postData===" << body;
    return HttpRequest::startNetRequest(url, body, true, window);
}

} // namespace

VideoListing listVideos(const QString &orderFolder, ImportKind importType)
{
    VideoListing listing;
    if (orderFolder.isEmpty())
        return listing;
    // A folder the back end gave may lack its separator.
    listing.folder = PathUtil::withSeparator(orderFolder);
    if (ImportKinds::isVideo(importType))
        listing.folder += OrderFolderTree::foldersOf(importType).store;
    const QDir dir(PathUtil::normalize(listing.folder));
    if (!dir.exists()) {
        listing.status = VideoListing::FolderMissing;
        return listing;
    }
    listing.status = VideoListing::Listed;
    // A clip being stored right now is not in the folder yet, nor is an
    // empty file a placement cut short left under a clip's name.
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(dir.path(), {})) {
        if (entry.isFile())
            listing.names << entry.fileName();
    }
    for (const QString &name : qAsConst(listing.names))
        listing.paths << dir.absoluteFilePath(name);
    return listing;
}

void sendVideoList(const ImportOrderModel &order, ImportKind importType, const QString &videofiles,
                   const QString &videopaths, const ShopContext &shop, const Session &session, QWidget *window,
                   std::function<void(const QString &message)> answered)
{
    qCDebug(lcImport) << "更新选片视频地址:===" << session.actions.updatevideo;
    HttpRequest *request = post(session.actions.updatevideo,
                                ImportReport::updateVideoBody(session, shop, order.getOrderPhotoId(), importType,
                                                              videofiles, videopaths,
                                                              QDateTime::currentMSecsSinceEpoch()),
                                window);
    QObject::connect(request, &HttpRequest::netSuccessInfo, window,
                     [answered = std::move(answered)](const QJsonObject &reply) {
                         answered(jsonString(reply, QStringLiteral("message")));
                     });
}

void reset(ImportOrderModel *order, ImportKind importType, const ShopContext &shop, const Session &session,
           QWidget *window, WindowWork *work)
{
    // The records go on the state folder's thread, before anything read
    // there after: the records the order holds and those left by an
    // earlier program alike. The program does not end before they have.
    work->runOn(
        OwedReport::writer(), order->getOrderFolderName() + QStringLiteral(" 删除待提交的导入数量"), OwedReport::folder(),
        [held = order->unrecordedOfType(importType).owed, shopId = shop.shopId, orderId = order->getOrderPhotoId(),
         importType] {
            for (const std::shared_ptr<OwedReport> &record :
                 held + ImportOwedReport::owedFor(shopId, orderId, importType))
                record->drop();
        },
        [] {}, 0, JobPiece::OnStop::Finish);
    order->setUnrecordedOfType(importType, ImportOrderModel::Unrecorded());
    order->setCurOrderPath(QString());
    order->setCurOrderBakPath(QString());
    if (ImportKinds::isPicture(importType)) {
        order->setFileListOfType(importType, {});
        order->setSelectedCountOfType(importType, 0);
        order->setImportedCountOfType(importType, 0);
        order->setImportedOfType(importType, false);
    }
    const std::optional<QByteArray> body =
        ImportReport::updatePicPathBody(session, shop, ImportReport::PicPathOrder::from(*order, importType), importType,
                                        ImportReport::PicPathReport::Start, 0, 0, QDateTime::currentMSecsSinceEpoch());
    if (!body)
        return;
    qCDebug(lcImport) << "提交路径地址1:===" << session.actions.updatepicpath;
    HttpRequest *request = post(session.actions.updatepicpath, *body, window);
    QObject::connect(request, &HttpRequest::netSuccessInfo, window, [](const QJsonObject &reply) {
        qCDebug(lcImport).noquote() << "infoJson" << BackendReply::logText(reply);
    });
}

} // namespace ImportWindowReports
