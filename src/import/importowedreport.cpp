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
const Field kFields[] = {{"currentFolder", &ImportReport::PicPathOrder::currentFolder},
                         {"currentBakFolder", &ImportReport::PicPathOrder::currentBakFolder},
                         {"picRoot", &ImportReport::PicPathOrder::picRoot},
                         {"bakPicRoot", &ImportReport::PicPathOrder::bakPicRoot},
                         {"backendPicRoot", &ImportReport::PicPathOrder::backendPicRoot},
                         {"backendBakPicRoot", &ImportReport::PicPathOrder::backendBakPicRoot},
                         {"backendOrderPath", &ImportReport::PicPathOrder::backendOrderPath},
                         {"backendOrderBakPath", &ImportReport::PicPathOrder::backendOrderBakPath}};

const QString kTypeId = QStringLiteral("typeid");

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
    return header;
}

void setFolders(OwedReport &record, const OrderFolderTree &folders)
{
    OwedReport::Header header = record.header();
    header.folder = folders.serverFolder();
    header.report.insert(QStringLiteral("currentFolder"), folders.serverFolder());
    header.report.insert(QStringLiteral("currentBakFolder"), folders.backupFolder());
    record.setHeader(header);
    PlacedPhotos::keepRoots(record, folders.serverFolder(), folders.backupFolder());
}

QList<std::shared_ptr<OwedReport>> owedFor(const QString &shopId, const QString &orderId, ImportKind importType)
{
    QList<std::shared_ptr<OwedReport>> records;
    for (const std::shared_ptr<OwedReport> &record : OwedReport::owed(shopId, {tool}, {orderId})) {
        if (record->header().report.value(kTypeId).toInt(-1) == ImportKinds::typeId(importType))
            records << record;
    }
    return records;
}

OwedReportSend::Builder builder(const Session &session, const ShopContext &shop)
{
    return [session, shop](const OwedReport &record) -> OwedReportSend::Counted {
        const OwedReport::Header header = record.header();
        const std::optional<ImportKind> kind = ImportKinds::ofTypeId(header.report.value(kTypeId).toInt(-1));
        if (!kind || *kind == ImportKind::N8Dir)
            return {};
        ImportReport::PicPathOrder report;
        report.orderPhotoId = header.orderId;
        for (const Field &field : kFields)
            report.*field.member = header.report.value(QLatin1String(field.key)).toString();
        // Backup copies go to the backup's "照片/" (photos only).
        const QString server = report.currentFolder.isEmpty()
                                   ? QString()
                                   : PathUtil::withSeparator(report.currentFolder)
                                         + OrderFolderTree::foldersOf(*kind).store;
        const QString backup = report.currentBakFolder.isEmpty() || *kind != ImportKind::Photos
                                   ? QString()
                                   : PathUtil::withSeparator(report.currentBakFolder) + OrderFolderTree::photos;
        const PlacedPhotos::StillThere there = PlacedPhotos::stillThere(record, server, backup);
        if (!there.unreadable.isEmpty())
            return {std::nullopt, there.unreadable};
        if (there.server == 0 && there.backup == 0)
            return {};
        report.videos = there.serverNames;
        const std::optional<QByteArray> body = ImportReport::updatePicPathBody(
            session, shop, report, *kind, ImportReport::PicPathReport::Finish, there.server, there.backup,
            QDateTime::currentMSecsSinceEpoch());
        if (!body)
            return {};
        return {OwedReportSend::Request{session.actions.updatepicpath, *body}, QString()};
    };
}

} // namespace ImportOwedReport
