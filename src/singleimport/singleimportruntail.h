#ifndef SINGLEIMPORTRUNTAIL_H
#define SINGLEIMPORTRUNTAIL_H

#include "thumbnailthread1.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <atomic>
#include <functional>
#include <memory>

class QEventLoopLocker;

// The photos of an order's kind folder and, for a kind that counts it, of
// the backup's.
struct SingleImportCounts
{
    int kind = 0;
    int backup = 0;
};

// The end of a run as the folder pool leaves it: whether the run's records
// reached "ImageTime.txt", and the folders counted after it.
struct SingleImportRunEnd
{
    bool recorded = true;
    bool whole = true;  // the run went to its end, not cut short by closing the window
    SingleImportCounts after;
};

// Where the reports of one single-order import run go: its photo workers'
// outcomes and the end of the run (its records written, its folders
// counted, both on the share). While the window is open they reach its
// run (SingleImportRun). Closed during the run, the window hands the run
// over: the tail waits for the photos in work (the ones not started yet are
// not stored), has the run's records written and its folders counted, tells
// the back end what the run stored, and goes. The window's thread waits for
// none of it: on a share that stopped answering the window closes at once,
// and the back end hears of the run once the share answers again.
class SingleImportRunTail : public QObject, public SingleImportWorkerReceiver
{
    Q_OBJECT
public:
    using Outcome = std::function<void(QString imageTime, QString source, QString storedName, QString failure,
                                       bool alreadyThere)>;
    using Ended = std::function<void(const SingleImportRunEnd &end)>;
    using Counter = std::function<SingleImportCounts()>;

    // Reports go to `outcome` and `ended` (the run's) until handOver().
    SingleImportRunTail(Outcome outcome, Ended ended);
    ~SingleImportRunTail() override;

    // The way of the run's photo workers to the tail.
    RelayTo<SingleImportWorkerReceiver> workers() { return RelayTo<SingleImportWorkerReceiver>(this); }
    // Set once the run stops: a photo worker not started yet stores nothing.
    std::shared_ptr<const std::atomic_bool> stopped() const { return m_stopped; }

    // The run's end on `pool`: `records` appended to `recordsFile` (for a run
    // cut short only when there are records), then the folders counted by
    // `counter`; the answer reaches `ended`, or the tail once handed over.
    void end(QThreadPool *pool, const QString &records, bool whole, const QString &recordsFile,
             const Counter &counter);

    // What the tail needs to end a run alone.
    struct Alone
    {
        int stored = 0;      // photos stored so far
        int notStored = 0;   // photos that ended without being stored
        int already = 0;     // photos the order held already
        QString records;     // the stored photos' records, not yet written
        int outstanding = 0; // photo workers still to report
        bool endUnderWay = false;  // end() was called already: its answer ends the run
        SingleImportCounts before;
        bool countsBackup = false;
        QString recordsFile;
        Counter counter;
        QString reportUrl;
        // The report's body for the photos added to the kind folder and the backup.
        std::function<QByteArray(int picNumber, int picBakNumber)> reportBody;
    };
    // From now on the tail ends the run itself (see the class) and then
    // deletes itself; the run is stopped. Called once, as the window closes.
    void handOver(Alone alone);

    // The photos a run added to a folder: what the count grew by, but no
    // more than it stored.
    static int added(int before, int after, int stored) { return qBound(0, after - before, stored); }

    // Sends a report of a window that closed: the program waits for its
    // answer even when that window was its last; a failure is logged, as
    // nobody is left to tell.
    static void reportWithoutWindow(const QString &url, const QByteArray &body);

    void onImportOutcome(QString imageTime, QString source, QString storedName, QString failure,
                         bool alreadyThere) override;

private:
    void endedAlone(const SingleImportRunEnd &end);

    Outcome m_outcome;
    Ended m_ended;
    const std::shared_ptr<std::atomic_bool> m_stopped = std::make_shared<std::atomic_bool>(false);
    bool m_alone = false;
    Alone m_run;
    // A closed window may have been the program's last: the program stays
    // for the run's end until its report is on its way, but not for long on
    // a share that stopped answering.
    std::unique_ptr<QEventLoopLocker> m_keepProgram;
    // The tail's own pool for the end of a run handed over: the window's
    // pools go with the window.
    QThreadPool m_work;
};

#endif // SINGLEIMPORTRUNTAIL_H
