#ifndef SINGLEIMPORTOWEDREPORT_H
#define SINGLEIMPORTOWEDREPORT_H

#include "owedreport.h"
#include "owedreportsend.h"
#include "session.h"
#include "shopcontext.h"
#include "singleimportrun.h"

// What a single-order import run owes the back end, kept as an OwedReport
// from its first placed photo until the back end took the run's report:
// the "updatepicpath" report of the photos it added, its folders as the
// back end spells them, the kind, and the photos placed. Sent again from
// the record, the report counts the photos of it still there.
namespace SingleImportOwedReport {

// The tool's name in its records.
extern const QString tool;

// The record's header of a run of the order `orderPhotoId` (`orderKey` as
// the staff read it) into `target`, in `shop`, signed in as `userId`.
OwedReport::Header header(const ShopContext &shop, const QString &orderPhotoId, const QString &orderKey,
                          const SingleImportRun::Target &target, const QString &userId);

// The report of a record of this tool, as the back end of `session` in
// `shop` takes it.
OwedReportSend::Builder builder(const Session &session, const ShopContext &shop);

} // namespace SingleImportOwedReport

#endif // SINGLEIMPORTOWEDREPORT_H
