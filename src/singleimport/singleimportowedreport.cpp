/*
 * Turns a run's target into the header of a kept report and, when the report is sent, turns such a
 * header back into the "updatepicpath" request. header() puts the folders and the type id into
 * `report` under fixed keys, and the two callbacks of builder() read them back by the same keys,
 * so sending needs no SingleImportRun::Target.
 */
#include "singleimportowedreport.h"

#include "singleimportrequests.h"

namespace SingleImportOwedReport {

const QString tool = QStringLiteral("singleimport");

namespace {
// These keys link header(), which writes them, to builder(), which reads them. A key missing from
// `report` raises no error: value() then yields an empty string, or 0 for the type id.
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
    // The same two folders also go into `report` below, and the `counted` callback sets these
    // fields again from there.
    header.countedFolder = target.kindFolder();
    header.countedBackupFolder = target.backupKindFolder();
    header.report = {{kSentFolder, target.sentFolder},
                     {kSentBackupFolder, target.sentBackupFolder},
                     {kKindFolder, target.kindFolder()},
                     {kBackupKindFolder, target.backupKindFolder()},
                     {kTypeId, target.kind.typeId}};
    return header;
}

OwedReportSend::Builder builder(const Session &session, const ShopContext &shop)
{
    OwedReportSend::Builder builder;
    builder.counted = [](OwedReport::Header &header) {
        header.countedFolder = header.report.value(kKindFolder).toString();
        header.countedBackupFolder = header.report.value(kBackupKindFolder).toString();
    };
    // Session and shop are captured by copy, so the callback stays valid after builder()'s
    // arguments are gone. The token and shop fields come from these copies; the order id, folders
    // and type id come from the header.
    builder.report = [session, shop](const OwedReport::Header &header, const OwedReportSend::Counted &counted) {
        const QJsonObject &report = header.report;
        // The photo numbers come from `counted`, not from the header: 12 on the server and 10 on
        // the backup are sent as picnumber 12 and picbaknumber 10.
        return std::optional<OwedReportSend::Request>(OwedReportSend::Request{
            session.actions.updatepicpath,
            SingleImportRequests::picPathBody(session, shop, header.orderId, report.value(kSentFolder).toString(),
                                              report.value(kSentBackupFolder).toString(), counted.server,
                                              counted.backup, report.value(kTypeId).toInt())});
    };
    return builder;
}

} // namespace SingleImportOwedReport
