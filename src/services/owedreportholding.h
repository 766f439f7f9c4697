#ifndef OWEDREPORTHOLDING_H
#define OWEDREPORTHOLDING_H

#include <QString>

#include <functional>
#include <memory>

class FileLock;
class OwedReport;
class QDir;

// Who holds which record of the state folder (OwedReport's own bookkeeping):
// the files the objects of this process hold, the objects alive (a report
// of their order's kind reaches each), and the claims between programs, an
// operating system's lock on a file beside each record held
// ("<record>.lock", FileLock): another program honours it, and it goes with
// the process that took it, whatever its id (a record is held for as long
// as a share hangs).
namespace OwedReportHolding {

// The process's hold on a record's file: false when an object holds it.
bool hold(const QString &file);
void letGo(const QString &file);

// The objects alive, for the reports of their order's kind.
void enter(OwedReport *record);
void leave(OwedReport *record);
// Runs `call` with every object alive; an object that goes meanwhile
// waits in its destructor.
void forEachAlive(const std::function<void(OwedReport *record)> &call);
// Whether an object of this process holds `file`.
bool isHeld(const QString &file);

// The claim on `file` for this program, made now; null when another
// program holds it (or it cannot be made).
std::unique_ptr<FileLock> claim(const QString &file);
// `file` for an object of this program: held in the process and claimed,
// and still there; null (nothing held) otherwise.
std::unique_ptr<FileLock> take(const QString &file);
// Removes the claims and marks of records that are gone and whose holder
// has let go (killed between the removal of its record and of its claim).
void sweepClaims(const QDir &folder, const QString &suffix);

} // namespace OwedReportHolding

#endif // OWEDREPORTHOLDING_H
