#ifndef IMPORTOWEDREPORT_H
#define IMPORTOWEDREPORT_H

#include "importkind.h"
#include "orderfoldertree.h"
#include "owedreport.h"
#include "owedreportsend.h"
#include "session.h"
#include "shopcontext.h"

class ImportOrder;

// What a batch import run owes the back end for the order in work, kept as
// an OwedReport from its first placed photo until the back end took the
// order's report: the order's finish report as the run would send it
// ("updatepicpath", importype "1"), its folders and kind, and the photos
// placed. Sent again from the record, the report counts the photos of it
// that are still there (the clips, for a video kind, by name): its kind's
// folder and, for photos, the backup's "照片/".
namespace ImportOwedReport {

// The tool's name in its records.
extern const QString tool;

// The record's header for `order`'s import of the type in `shop`; its
// folders follow once the order's thread made them (setFolders).
OwedReport::Header header(const ImportOrder &order, ImportKind importType, const ShopContext &shop,
                          const QString &userId = {});
// The order's folders the photos go to, and their roots as they are now
// (PlacedPhotos::keepRoots), before the first is placed: a call on the
// share, for the order's thread.
void setFolders(OwedReport &record, const OrderFolderTree &folders);

// What "重新导片" of `order`'s picture kind leaves owed again: the header
// (as written) of the record of what the order's folders hold, which the
// next report of the kind lists (see OwedResets); none for a kind the back
// end is not told to count again, or an order without folders.
std::optional<QJsonObject> resetBase(const ImportOrder &order, ImportKind importType, const ShopContext &shop,
                                     const QString &userId);
// The names the base lists.
QStringList countedNames();

// The records of this tool for `orderId`'s imports of the kind in the shop
// that no object of the process holds (see OwedReport::owed: for a worker).
QList<std::shared_ptr<OwedReport>> owedFor(const QString &shopId, const QString &orderId, ImportKind importType);

// The finish report of a record of this tool, as the back end of `session`
// in `shop` takes it, and where a record of an earlier version counts.
OwedReportSend::Builder builder(const Session &session, const ShopContext &shop);

} // namespace ImportOwedReport

#endif // IMPORTOWEDREPORT_H
