#ifndef OWEDREPORTHOLDING_H
#define OWEDREPORTHOLDING_H

#include <QString>

#include <memory>

class OwedReport;
class QDir;
class QLockFile;

// Who holds which record of the state folder (OwedReport's own bookkeeping):
// the files the objects of this process hold, the objects alive (a reset
// reaches each), and the claims between programs, a lock file beside each
// record held ("<record>.lock"): another program honours it, and it counts
// as left once the process that made it has died (QLockFile's stale rule,
// on the process only: a record is held for as long as a share hangs).
namespace OwedReportHolding {

// The process's hold on a record's file: false when an object holds it.
bool hold(const QString &file);
void letGo(const QString &file);

// The objects alive, for a reset.
void enter(OwedReport *record);
void leave(OwedReport *record);

// The claim on `file` for this program, made now; null when another
// program holds it (or it cannot be made).
std::unique_ptr<QLockFile> claim(const QString &file);
// `file` for an object of this program: held in the process and claimed,
// and still there; null (nothing held) otherwise.
std::unique_ptr<QLockFile> take(const QString &file);
// Removes the claims of records that are gone and whose program has died
// (killed between the removal of its record and of its claim).
void sweepClaims(const QDir &folder, const QString &suffix);

} // namespace OwedReportHolding

#endif // OWEDREPORTHOLDING_H
