/*
 * Turns an import into a record of the report still owed to the back end, and such a record back
 * into the request that sends it. The header is built from the order, its report fields stored as
 * JSON under fixed keys; once the job's folders are made, setFolders puts their paths in. The
 * sending side works from the header alone, without the order, so whatever the request needs of
 * the order has to be in the record. The folders to count in are derived from the report's own
 * paths, and are derived again whenever those paths change.
 */
#include "importowedreport.h"

#include "importorder.h"
#include "importreport.h"
#include "pathutil.h"
#include "placedphotos.h"

#include <QDateTime>
#include <QJsonArray>

namespace ImportOwedReport {

const QString tool = QStringLiteral("import");

namespace {

// The report's fields in the record, by the names of PicPathOrder.
struct Field
{
    const char *key;
    QString ImportReport::PicPathOrder::*member;
};
// Read in both directions: header() writes each member under its key, builder() fills the members
// back from the same keys. One row therefore serves both, but a changed key makes a record kept
// under the old one read back as an empty string.
const Field kFields[] = {{"currentFolder", &ImportReport::PicPathOrder::currentFolder},
                         {"currentBakFolder", &ImportReport::PicPathOrder::currentBakFolder},
                         {"picRoot", &ImportReport::PicPathOrder::picRoot},
                         {"bakPicRoot", &ImportReport::PicPathOrder::bakPicRoot},
                         {"backendPicRoot", &ImportReport::PicPathOrder::backendPicRoot},
                         {"backendBakPicRoot", &ImportReport::PicPathOrder::backendBakPicRoot},
                         {"backendOrderPath", &ImportReport::PicPathOrder::backendOrderPath},
                         {"backendOrderBakPath", &ImportReport::PicPathOrder::backendOrderBakPath}};

const QString kTypeId = QStringLiteral("typeid");

// Where the kind's photos are counted: the kind's folder, and the backup's
// "照片/" for photos (the only kind with backup copies).
void count(OwedReport::Header &header, ImportKind kind)
{
    // The paths come from the report's JSON, not from header.folder, so both must be inserted
    // before this runs. An empty path gives an empty counted folder instead of a bare sub-folder
    // name. For ImportKind::Finished with both paths set, countedFolder is filled and
    // countedBackupFolder stays empty.
    const QString server = header.report.value(QStringLiteral("currentFolder")).toString();
    const QString backup = header.report.value(QStringLiteral("currentBakFolder")).toString();
    header.countedFolder = server.isEmpty() ? QString() : PathUtil::withSeparator(server) + OrderFolderTree::foldersOf(kind).store;
    header.countedBackupFolder = backup.isEmpty() || kind != ImportKind::Photos
                                     ? QString()
                                     : PathUtil::withSeparator(backup) + OrderFolderTree::photos;
}

} // namespace

OwedReport::Header header(const ImportOrder &order, ImportKind importType, const ShopContext &shop,
                          const QString &userId)
{
    const ImportReport::PicPathOrder report = ImportReport::PicPathOrder::from(order, importType);
    OwedReport::Header header;
    header.tool = tool;
    header.shopId = shop.shopId;
    header.userId = userId;
    header.orderId = report.orderPhotoId;
    header.label = order.getOrderFolderName();
    header.folder = report.currentFolder;
    header.kind = importType;
    for (const Field &field : kFields)
        header.report.insert(QLatin1String(field.key), report.*field.member);
    header.report.insert(kTypeId, ImportKinds::typeId(importType));
    count(header, importType);
    return header;
}

void setFolders(OwedReport &record, const OrderFolderTree &folders)
{
    // Works on a copy, which reaches the record only through setHeader below.
    OwedReport::Header header = record.header();
    header.folder = folders.serverFolder();
    header.report.insert(QStringLiteral("currentFolder"), folders.serverFolder());
    header.report.insert(QStringLiteral("currentBakFolder"), folders.backupFolder());
    // Has to follow the two inserts above, or the counted folders would still be those of the old
    // paths.
    if (header.kind)
        count(header, *header.kind);
    record.setHeader(header);
    PlacedPhotos::keepRoots(record, folders.serverFolder(), folders.backupFolder());
}

// Gives nothing for a kind that is not a picture, or when the order has neither path; one of the
// two is enough.
std::optional<QJsonObject> resetBase(const ImportOrder &order, ImportKind importType, const ShopContext &shop,
                                     const QString &userId)
{
    if (!ImportKinds::isPicture(importType) || (order.getCurOrderPath().isEmpty() && order.getCurOrderBakPath().isEmpty()))
        return std::nullopt;
    return header(order, importType, shop, userId).written();
}

QStringList countedNames()
{
    // As the folders' photos are counted (ImportCounts).
    return {QStringLiteral("*.jpg"), QStringLiteral("*.JPG")};
}

QList<std::shared_ptr<OwedReport>> owedFor(const QString &shopId, const QString &orderId, ImportKind importType)
{
    QList<std::shared_ptr<OwedReport>> records;
    for (const std::shared_ptr<OwedReport> &record : OwedReport::owed(shopId, {tool}, {orderId})) {
        // A record without a number under this key reads as -1, not as 0, which could pass for a
        // type id.
        if (record->header().report.value(kTypeId).toInt(-1) == ImportKinds::typeId(importType))
            records << record;
    }
    return records;
}

// Both callbacks work on the header they are handed; session and shop are captured by value, so
// the builder does not depend on the caller's objects staying alive.
OwedReportSend::Builder builder(const Session &session, const ShopContext &shop)
{
    OwedReportSend::Builder builder;
    builder.counted = [](OwedReport::Header &header) {
        if (header.kind)
            count(header, *header.kind);
    };
    builder.report = [session, shop](const OwedReport::Header &header,
                                      const OwedReportSend::Counted &counted) -> std::optional<OwedReportSend::Request> {
        // No request comes of a record without a kind or of an N8 folder.
        if (!header.kind || *header.kind == ImportKind::N8Dir)
            return std::nullopt;
        ImportReport::PicPathOrder report;
        report.orderPhotoId = header.orderId;
        for (const Field &field : kFields)
            report.*field.member = header.report.value(QLatin1String(field.key)).toString();
        report.videos = counted.serverNames;
        // The time is taken as the request is built, so a report sent late carries the time of
        // sending, not of the import.
        const std::optional<QByteArray> body = ImportReport::updatePicPathBody(
            session, shop, report, *header.kind, ImportReport::PicPathReport::Finish, counted.server, counted.backup,
            QDateTime::currentMSecsSinceEpoch());
        if (!body)
            return std::nullopt;
        return OwedReportSend::Request{session.actions.updatepicpath, *body};
    };
    return builder;
}

} // namespace ImportOwedReport
