#include "importwindowreports.h"

#include "backendreply.h"
#include "httprequest.h"
#include "importlog.h"
#include "importowedreport.h"
#include "importordermodel.h"
#include "importreport.h"
#include "importreset.h"
#include "orderfoldertree.h"
#include "pathutil.h"
#include "windowjobs.h"

#include <QDateTime>
#include <QDir>
#include <QPointer>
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
    for (const QFileInfo &entry : OrderFolderTree::countedEntries(dir.path(), {}, QDir::Files))
        listing.names << entry.fileName();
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
           QWidget *window, QLabel *stallLine)
{
    // What the order's folders hold now is owed again once the back end
    // forgot the kind (the next report of the kind lists them).
    const std::optional<QJsonObject> base = ImportOwedReport::resetBase(*order, importType, shop, session.uid);
    order->setUnrecordedOfType(importType, ImportOrderModel::Unrecorded());
    order->setCurOrderPath(QString());
    order->setCurOrderBakPath(QString());
    if (ImportKinds::isPicture(importType)) {
        order->setFileListOfType(importType, {});
        order->setSelectedCountOfType(importType, 0);
        order->setImportedCountOfType(importType, 0);
        order->setImportedOfType(importType, false);
    }
    // The report names the folders as the back end has them, read now: the
    // order may go with its window. A video kind has none to send.
    const std::optional<QByteArray> body =
        ImportReport::updatePicPathBody(session, shop, ImportReport::PicPathOrder::from(*order, importType), importType,
                                        ImportReport::PicPathReport::Start, 0, 0, QDateTime::currentMSecsSinceEpoch());
    // It waits for the reports of the order's kind on their way, then the
    // report goes, then the order's kind is marked for every holder of a
    // count owed for it (also of a kind without a report): a job of the
    // program, which goes on without the window.
    auto *job = new ImportReset(order->getOrderFolderName());
    WindowJobs::View view;
    view.ended = [window, job = QPointer<ImportReset>(job)] {
        if (job)
            job->result().reply.showNetworkError(window);
    };
    view.endedLater = true;
    view.untilEnded = true;
    view.stallLine = stallLine;
    WindowJobs::of(window)->show(job, WindowJobs::OnClose::GoOn, view);
    job->start({shop.shopId, order->getOrderPhotoId(), importType}, session.actions.updatepicpath, body, base,
               ImportOwedReport::countedNames());
}

} // namespace ImportWindowReports
