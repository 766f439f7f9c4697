#ifndef SINGLEIMPORTRUN_H
#define SINGLEIMPORTRUN_H

#include "session.h"
#include "shopcontext.h"
#include "singleimportkind.h"
#include "singleimportoutcomes.h"
#include "singleimportruntail.h"

#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

class PhotoStore;
class QNetworkAccessManager;
class QNetworkReply;
class QThreadPool;

// One run of the single-order import window at a time, from its start to
// its end box: the folders counted before it, a photo worker per picked
// photo on the window's pool, what became of each photo, the run's
// shooting-time records and the counts after it (on the folder pool: on a
// share each waits for the server), and its reports to the back end (the
// order folder at the start, the photos added at the end). finished()
// comes once the back end has answered them, or their time ran out.
//
// The window words what the run tells it (progress, the end box) and asks
// the user before it closes during a run: meanwhile the run's end waits
// (holdEnd()). Closed, the window hands the run over (handOver()), and the
// run's tail ends it alone.
class SingleImportRun : public QObject
{
    Q_OBJECT
public:
    using Counts = SingleImportCounts;

    // Where the run stores, as the window read the order's folders and as
    // the back end spells them (for the reports), and what kind of photo.
    struct Target
    {
        QString folder;
        QString backupFolder;
        QString sentFolder;
        QString sentBackupFolder;
        SingleImportKind kind;
    };
    // The run's own copy of the pick: the files, their names in the order,
    // and per file the earlier file with the same bytes (-1 for none).
    struct Pick
    {
        QStringList sources;
        QStringList names;
        QVector<int> sameAs;
    };

    // `window`: whose relay carries the folder pool's answers; photos on
    // `photos`, the work on the order's folders on `folderWork`, the
    // reports through `manager` for `shop` and `session`'s user.
    SingleImportRun(QObject *window, QThreadPool *photos, QThreadPool *folderWork, QNetworkAccessManager *manager,
                    const ShopContext &shop, const Session &session, const QString &orderPhotoId);
    ~SingleImportRun() override;

    // The photos are being stored.
    bool isRunning() const { return m_running; }
    // Its records and counts are on the folder pool.
    bool isEnding() const { return m_ending; }
    // A run, or its start or end, is under way: no other starts.
    bool underWay() const { return m_running || m_starting || m_ending || m_endPending; }
    // The window closed during the run and handed it over.
    bool handedOver() const { return m_handedOver; }

    // The picked photos that have ended, stored or not.
    int done() const { return m_done; }
    // The records of the photos stored and not yet written to "ImageTime.txt";
    // records that could not be written stay for the next run.
    const QString &records() const { return m_records; }
    const SingleImportOutcomes &outcomes() const { return m_outcomes; }
    // The back end took the photos the last run added.
    bool reportAccepted() const { return m_reportAccepted; }
    const Target &target() const { return m_target; }
    const Counts &before() const { return m_before; }

    // The count of `target`'s folders for the folder pool: it holds copies
    // of the folders, never the window.
    static std::function<Counts()> counter(const Target &target);
    // The photos of the run that a folder gained: what its count grew by,
    // but no more than the run stored.
    int added(int before, int after) const;

    // The run of `pick` into `target`: the picks in `leftOut` are not
    // stored, the names (lower case) in `mayReplace` may replace the order's
    // photos of theirs. The folders are counted first; started() follows.
    void start(const Target &target, const Pick &pick, const QSet<int> &leftOut, const QSet<QString> &mayReplace);

    // While the window asks whether to close, a run that ends waits; when
    // the answer is no, it ends then.
    void holdEnd() { m_holdEnd = true; }
    void releaseEnd(bool closing);

    // The run goes on without the window (see SingleImportRunTail): its
    // records are written and the back end is told what it stored, by a
    // request that outlives the window. For a run or its end under way.
    void handOver();

signals:
    // The folders are counted and the photos go: `photos` picks in all.
    void started(int photos);
    // `done` picks have ended; the kind's folder holds `inOrder` photos now.
    void progressed(int done, int inOrder);
    // The run's records could not be written to `recordsFile`; they are kept.
    void recordsRefused(const QString &recordsFile);
    // The photos have ended and the folders are counted again.
    void ended(const SingleImportRun::Counts &after);
    // The back end answered the run's reports (or their time ran out): the
    // end box.
    void finished(const SingleImportRun::Counts &before, const SingleImportRun::Counts &after);

private:
    void counted(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const Counts &before);
    void onImportOutcome(QString imageTime, QString source, QString storedName, QString failure, bool alreadyThere);
    void settle(int pick, const SingleImportOutcomes::Photo &photo);
    void finish();
    void onEnded(const SingleImportRunEnd &end);
    QNetworkReply *report(const QString &url, const QByteArray &body);
    void onStartReported(QNetworkReply *reply);
    void onEndReported(QNetworkReply *reply);
    void finishWhenReported();
    // The end report's body for the photos added to the kind folder and the
    // backup; it holds copies of what it needs, so it may outlive the run.
    std::function<QByteArray(int picNumber, int picBakNumber)> endReportBody() const;

    QObject *const m_window;
    QThreadPool *const m_photos;
    QThreadPool *const m_folderWork;
    QNetworkAccessManager *const m_manager;
    const ShopContext m_shop;
    const Session m_session;
    const QString m_orderPhotoId;

    Target m_target;
    Pick m_pick;
    Counts m_before;
    Counts m_after;
    bool m_starting = false;  // the folders are counted before the run
    bool m_running = false;
    bool m_ending = false;    // the run's records and counts are on the folder pool
    bool m_handedOver = false;
    bool m_holdEnd = false;   // the window asks whether to close
    bool m_endHeld = false;   // the run ended while it asked
    int m_done = 0;
    QString m_records;
    SingleImportOutcomes m_outcomes;
    std::shared_ptr<PhotoStore> m_store;
    // Where the run's photo workers report; it ends the run for a closed window.
    SingleImportRunTail *m_tail = nullptr;
    int m_workers = 0;        // photo workers the run started
    int m_workerReports = 0;  // of those that reported
    // The end box waits for the answers to the run's reports.
    bool m_endPending = false;
    int m_pendingReports = 0;
    bool m_reportAccepted = false;  // the back end took the run's counts
};

#endif // SINGLEIMPORTRUN_H
