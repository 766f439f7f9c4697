#ifndef IMPORTORDERINWORK_H
#define IMPORTORDERINWORK_H

#include "importjob.h"
#include "importorder.h"
#include "importkind.h"

#include <QList>
#include <QMutex>
#include <QPair>
#include <QString>
#include <QStringList>

#include <atomic>
#include <memory>

class ImportOrderThread;
struct ShopContext;

// What a batch import run knows of the order whose files its order's thread
// is storing: the targets its job goes to, what was handed to the thread,
// and each file as it is placed (the record of what the run owes, and the
// names stored in pick order), so that the finish report, and the report of
// a run closed halfway, name exactly what is there. A value the run renews
// when an order starts.
//
// Its own class because the record of placed files is written on the
// order's thread, which may outlive the run, and read on the run's: the
// sharing and the pick-order bookkeeping stay here, out of the run's steps.
class ImportOrderInWork
{
public:
    enum class Stored { All, SoFar };

    ImportOrderInWork() = default;
    // `order` starts an import of the type for `shop`, signed in as
    // `userId`: an earlier import the back end has no record of is counted
    // with this one.
    ImportOrderInWork(const ImportOrder &order, ImportKind importType, const ShopContext &shop,
                      const QString &userId);

    // The order's roots and N8 target root for its job; the shop's roots are
    // not touched. A root that cannot be used goes on empty, and the job is
    // refused for it.
    const ImportJob::Targets &targets() const { return m_targets; }
    // The job is handed to `thread`: its files are recorded as they are
    // placed, on the thread, so the record is exact the moment the thread
    // has ended, before its queued reports arrive.
    void handOver(const ImportJob &job, ImportOrderThread *thread);
    // Files stored so far (exact, also after a stop).
    int stored() const { return m_record->count; }
    // Files placed so far: those in the record of what the run owes, which
    // knows a file before it counts as stored (its thumbnails may wait on
    // the share); without a record, those stored.
    int placed() const;
    // Files handed to its thread.
    int handedOver() const { return m_files.size(); }
    // The names the picked files were stored under, in pick order; `All`:
    // empty unless every pick is stored, `SoFar`: the stored ones.
    QStringList storedNamesInPickOrder(Stored which) const;
    // What the run owes the back end for the files placed (none for an N8
    // directory): its job adds each file as it is placed.
    std::shared_ptr<OwedReport> record() const { return m_owedNow; }
    // The order's step is over: its report took the record along, or there
    // is none and the record stays owed for the next sign-in or import of
    // the order (a reset of the order voids it), held by nobody.
    void letGoOfRecord() { m_owedNow.reset(); }
    // What its reports carry: the records of what the run owes the back end
    // (an earlier import's the back end did not take, and this one's).
    ImportOrder::Unrecorded basis() const;
    // The same with the clips stored, for the finish report of a video import:
    // under the names they were stored with (two clips of one name in one
    // pick get two names), else as picked, after those of the earlier import.
    ImportOrder::Unrecorded finishBasis(ImportKind importType) const;

    // Files that could not be stored (or N8 copies that failed).
    int failedFiles = 0;

private:
    ImportJob::Targets m_targets;
    QStringList m_files;           // the files handed to its thread, in pick order
    QStringList m_earlierVideos;   // clips of an earlier import the back end has no record of
    QList<std::shared_ptr<OwedReport>> m_owedEarlier;  // what the back end is owed for that import
    std::shared_ptr<OwedReport> m_owedNow;
    // Shared with the thread, which may outlive the run.
    struct StoredRecord
    {
        QMutex mutex;
        QList<QPair<QString, QString>> stored;  // picked path, stored name
        std::atomic<int> count{0};
    };
    std::shared_ptr<StoredRecord> m_record = std::make_shared<StoredRecord>();
};

#endif // IMPORTORDERINWORK_H
