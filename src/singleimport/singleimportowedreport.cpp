#include "singleimportowedreport.h"

#include "placedphotos.h"
#include "singleimportrequests.h"

namespace SingleImportOwedReport {

const QString tool = QStringLiteral("singleimport");

namespace {
const QString kSentFolder = QStringLiteral("sentFolder");
const QString kSentBackupFolder = QStringLiteral("sentBackupFolder");
const QString kKindFolder = QStringLiteral("kindFolder");
const QString kBackupKindFolder = QStringLiteral("backupKindFolder");
const QString kTypeId = QStringLiteral("typeid");
} // namespace

OwedReport::Header header(const ShopContext &shop, const QString &orderPhotoId, const QString &orderKey,
                          const SingleImportRun::Target &target, const QString &userId)
{
    OwedReport::Header header;
    header.tool = tool;
    header.shopId = shop.shopId;
    header.userId = userId;
    header.orderId = orderPhotoId;
    header.label = orderKey;
    header.folder = target.folder;
    header.kind = target.kind.kind;
    header.report = {{kSentFolder, target.sentFolder},
                     {kSentBackupFolder, target.sentBackupFolder},
                     {kKindFolder, target.kindFolder()},
                     {kBackupKindFolder, target.backupKindFolder()},
                     {kTypeId, target.kind.typeId}};
    return header;
}

OwedReportSend::Builder builder(const Session &session, const ShopContext &shop)
{
    return [session, shop](const OwedReport &record) -> OwedReportSend::Counted {
        const OwedReport::Header header = record.header();
        const QJsonObject &report = header.report;
        const PlacedPhotos::StillThere there = PlacedPhotos::stillThere(
            record, report.value(kKindFolder).toString(), report.value(kBackupKindFolder).toString());
        if (!there.unreadable.isEmpty())
            return {std::nullopt, there.unreadable};
        if (there.server == 0 && there.backup == 0)
            return {};
        return {OwedReportSend::Request{
                    session.actions.updatepicpath,
                    SingleImportRequests::picPathBody(session, shop, header.orderId,
                                                      report.value(kSentFolder).toString(),
                                                      report.value(kSentBackupFolder).toString(), there.server,
                                                      there.backup, report.value(kTypeId).toInt())},
                QString()};
    };
}

} // namespace SingleImportOwedReport
