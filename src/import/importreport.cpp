/*
 * Builds the form bodies of three reports to the back end from values the caller hands in; nothing
 * here sends a request, reads the clock or keeps state between calls. For "updatepicpath",
 * PicPathOrder::from first copies what is needed out of the order, then updatePicPathBody passes
 * both folders through backendFolder and adds the fields that depend on the kind. The other two
 * bodies take their paths ready made and translate none.
 */
#include "importreport.h"

#include "fileoperation.h"
#include "formbody.h"
#include "importorder.h"
#include "orderfoldertree.h"
#include "pathutil.h"

namespace ImportReport {

const QString n8PathToken = QStringLiteral("5f1a9c3e7b20d486e19c0a7b3d5e2f68");

// Copies the values out, so the report can be built later without the order. The videos stay empty
// for a kind that is not a video, and updatePicPathBody does not read them then.
PicPathOrder PicPathOrder::from(const ImportOrder &order, ImportKind importType)
{
    PicPathOrder report;
    report.orderPhotoId = order.getOrderPhotoId();
    report.currentFolder = order.getCurOrderPath();
    report.currentBakFolder = order.getCurOrderBakPath();
    report.picRoot = order.getPicRoot();
    report.bakPicRoot = order.getBakPicRoot();
    report.backendPicRoot = order.getPicPath();
    report.backendBakPicRoot = order.getBakPicPath();
    report.backendOrderPath = order.getOrderPath();
    report.backendOrderBakPath = order.getOrderBakPicPath();
    if (ImportKinds::isVideo(importType))
        report.videos = order.fileListOfType(importType);
    return report;
}

// With the root "/mnt/pic" and the back end's root "D:/pic", "/mnt/pic/A1" becomes "D:/pic/A1".
// The match is plain text and case-sensitive, so folder and root must be spelled alike, separators
// included. An empty current folder is below no root and also yields backendFolderPath.
QString backendFolder(const QString &current, const QString &root, const QString &backendRoot,
                      const QString &backendFolderPath)
{
    // An empty root would match every path and be "replaced" between every
    // character; such a folder is not below any root.
    if (!root.isEmpty() && current.startsWith(root)) {
        QString folder = current;
        return folder.replace(root, backendRoot);
    }
    return backendFolderPath;
}

// Both counts are written as given for either report kind: a Start report carries whatever numbers
// its caller passes.
std::optional<QByteArray> updatePicPathBody(const Session &session, const ShopContext &shop, const PicPathOrder &order,
                                            ImportKind importType, PicPathReport reportKind, int picnumber,
                                            int picbacknumber, qint64 timestampMs)
{
    // Each folder goes with the roots of its own side, server or backup, so one may be rewritten
    // while the other falls back to the path the back end already has.
    const QString orderpicpath =
        backendFolder(order.currentFolder, order.picRoot, order.backendPicRoot, order.backendOrderPath);
    const QString orderbakpicpath =
        backendFolder(order.currentBakFolder, order.bakPicRoot, order.backendBakPicRoot, order.backendOrderBakPath);
    QByteArray body = FormBody()
                          .add(QStringLiteral("picnumber"), QString::number(picnumber))
                          .add(QStringLiteral("picbacknumber"), QString::number(picbacknumber))
                          .add(QStringLiteral("importype"),
                               reportKind == PicPathReport::Start ? QStringLiteral("0") : QStringLiteral("1"))
                          .add(QStringLiteral("token"), session.token)
                          .add(QStringLiteral("order_photo_id"), order.orderPhotoId)
                          .add(QStringLiteral("orderpicpath"), orderpicpath)
                          .add(QStringLiteral("orderbakpicpath"), orderbakpicpath)
                          .add(QStringLiteral("superid"), shop.superId)
                          .add(QStringLiteral("eid"), shop.eid)
                          .add(QStringLiteral("shopid"), shop.shopId)
                          .add(QStringLiteral("timestamp"), QString::number(timestampMs));
    if (ImportKinds::isVideo(importType)) {
        // Built on the translated folder, as the back end is to read these paths. The name is
        // appended below without a separator, so the store folder has to bring its own at the end.
        const QString folder = PathUtil::withSeparator(orderpicpath) + OrderFolderTree::foldersOf(importType).store;
        QStringList names;
        QStringList paths;
        // One pass fills both lists, so the nth path belongs to the nth name: a.mp4 and b.mp4 give
        // "a.mp4|b.mp4" and two paths in the same order.
        for (const QString &video : order.videos) {
            const QString name = FileOperation::getFileName(video);
            names << name;
            paths << folder + name;
        }
        body += FormBody::field(QStringLiteral("videopaths"), paths.join(QLatin1Char('|')));
        body += FormBody::field(QStringLiteral("videofiles"), names.join(QLatin1Char('|')));
        body += FormBody::field(QStringLiteral("typeid"), QString::number(ImportKinds::typeId(importType)));
        if (reportKind == PicPathReport::Start)
            return std::nullopt;
    } else if (ImportKinds::isPicture(importType)) {
        // A kind that is neither a video nor a picture gets no typeid at all.
        body += FormBody::field(QStringLiteral("typeid"), QString::number(ImportKinds::typeId(importType)));
    }
    return body;
}

QByteArray saveN8PathBody(const ShopContext &shop, const QString &orderPhotoId, const QString &n8path)
{
    // Takes no session: the fixed token stands where the other bodies put the session's. The
    // leading '&' comes before the first field, which updatePicPathBody does not do.
    return '&' + FormBody()
                     .add(QStringLiteral("token"), n8PathToken)
                     .add(QStringLiteral("orderphotoid"), orderPhotoId)
                     .addEncoded(QStringLiteral("n8path"), n8path)
                     .add(QStringLiteral("superid"), shop.superId)
                     .add(QStringLiteral("eid"), shop.eid)
                     .add(QStringLiteral("shopid"), shop.shopId)
                     .toByteArray();
}

// The lists arrive already joined. Names come before paths in the parameters but after them in the
// body; both are plain strings, so the compiler would not notice a swap.
QByteArray updateVideoBody(const Session &session, const ShopContext &shop, const QString &orderPhotoId,
                           ImportKind importType, const QString &videofiles, const QString &videopaths,
                           qint64 timestampMs)
{
    QByteArray body = '&' + FormBody()
                                .add(QStringLiteral("timestamp"), QString::number(timestampMs))
                                .add(QStringLiteral("videopaths"), videopaths)
                                .add(QStringLiteral("videofiles"), videofiles)
                                .add(QStringLiteral("shopid"), shop.shopId)
                                .add(QStringLiteral("order_photo_id"), orderPhotoId)
                                .add(QStringLiteral("superid"), shop.superId)
                                .add(QStringLiteral("eid"), shop.eid)
                                .add(QStringLiteral("token"), session.token)
                                .toByteArray();
    if (ImportKinds::isVideo(importType))
        body += FormBody::field(QStringLiteral("typeid"), QString::number(ImportKinds::typeId(importType)));
    return body;
}

} // namespace ImportReport
