#ifndef SINGLEIMPORTRUN_H
#define SINGLEIMPORTRUN_H

#include "job.h"
#include "owedreport.h"
#include "session.h"
#include "shopcontext.h"
#include "singleimportkind.h"
#include "singleimportoutcomes.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <QVector>

#include <functional>
#include <memory>

class OwedReportSend;
class PhotoStore;
class QNetworkAccessManager;
struct BackendReply;

// The photos of an order's kind folder and, for a kind that counts it, of
// the backup's.
struct SingleImportCounts
{
    int kind = 0;
    int backup = 0;
    // A folder that could not be read (a listing that failed at its start
    // or partway, a share not connected): the counts say nothing.
    QString unreadable;
    bool isKnown() const { return unreadable.isEmpty(); }
};

// What one run of the single-order import did: the end box's counts and
// lists, and whether the back end has the photos on record. A run that was
// not stopped ended Failed when a photo was not stored or a report not taken.
struct SingleImportRunResult : JobOutcome
{
    SingleImportCounts before;
    SingleImportCounts after;
    // What became of each picked photo, and the reports that failed.
    SingleImportOutcomes outcomes;
    // The back end took the photos the run added.
    bool reportAccepted = false;
    // The records file the run could not write; its records stay in hand.
    QString recordsNotWritten;
};

// One run of the single-order import window, a job: the folders counted
// before it, a photo worker per picked photo on the run's photo pool, what
// became of each photo, the run's shooting-time records and the counts
// after it (on the run's folder pool: on a share each waits for the
// server), and its reports to the back end (the order folder at the start,
// the photos added at the end). Each is a piece of the job's work; the job
// ends by itself once the back end has answered them, or their time ran
// out. Its result is what the end box says.
//
// The window shows the run while it is open, through the run's signals; the
// run never reads its window. Closed during the run, the window stops it
// and lets it go: the photos in work finish and the others are not stored,
// the records of the stored ones are written, the folders counted and the
// back end told the photos the run added; then the job ends by itself. A
// refused write or report is then named in the log.
//
// What the run will report is kept in the state folder from its first
// placed photo until the back end has taken its report (OwedReport): a
// program that ends first leaves it there, and it goes at the next sign-in
// into the shop or with the order's next run, which sends what an earlier
// run still owes after its own report. Its report counts the photos of its
// record still there (less what a reset of the order's kind voided), never
// what the folder gained.
//
// Its steps (Phase): Counting, Storing, Recording, Reporting, each after the
// one before; stopped while counting, it stores nothing. One run at a time;
// an ended run starts again for the window's next "导入", with the records
// that could not be written kept for it.
class SingleImportRun : public JobOf<SingleImportRunResult>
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
        // The kind's folder, and the backup's where the kind counts it
        // (empty where not).
        QString kindFolder() const { return folder + kind.folder; }
        QString backupKindFolder() const { return kind.countsBackup ? backupFolder + kind.folder : QString(); }
    };
    // The run's own copy of the pick: the files, their names in the order,
    // and per file the earlier file with the same bytes (-1 for none).
    struct Pick
    {
        QStringList sources;
        QStringList names;
        QVector<int> sameAs;
    };

    enum class Phase {
        Idle,       // no run
        Counting,   // the folders are counted before the photos go
        Storing,    // the photo workers store the photos
        Recording,  // the records are written and the folders counted again
        Reporting   // the back end's answers to the run's reports
    };
    Q_ENUM(Phase)

    // Why the checks refuse a run.
    enum class Refusal {
        None,
        NoFolder,   // the order has no folders to store into, or no kind is chosen
        NoPhotos    // nothing picked, or picks without their files
    };
    using StartAnswer = ::StartAnswer<Refusal>;

    // The runs of the order `orderPhotoId` (`orderKey` as the staff read it)
    // for `shop` and `session`'s user.
    SingleImportRun(const ShopContext &shop, const Session &session, const QString &orderPhotoId,
                    const QString &orderKey);
    ~SingleImportRun() override;

    Phase phase() const { return stepValue() < 0 ? Phase::Idle : Phase(stepValue()); }
    // The photos are being stored.
    bool isStoring() const { return phase() == Phase::Storing; }
    // The picked photos that have ended, stored or not.
    int done() const { return m_done; }
    // The records of the photos stored and not yet written to "ImageTime.txt";
    // records that could not be written stay for the next run.
    const QString &records() const { return m_records; }
    const Target &target() const { return m_target; }
    // The pool the photos are stored on.
    QThreadPool *photoPool() { return &m_photos; }

    // The count of `target`'s folders, for a pool: it holds copies of what
    // it needs. A folder that cannot be read is no count (CountedFolder).
    static std::function<Counts()> counter(const Target &target);
    // Why a run of `pick` into `target` would not start (a run with nothing
    // to store, or nowhere to store it, would never end); None when it would.
    static Refusal refusal(const Target &target, const Pick &pick);

    // The run of `pick` into `target`: the picks in `leftOut` are not
    // stored, the names (lower case) in `mayReplace` may replace the order's
    // photos of theirs. The folders are counted first; started() follows.
    StartAnswer start(const Target &target, const Pick &pick, const QSet<int> &leftOut,
                      const QSet<QString> &mayReplace);

signals:
    // The folders are counted and the photos go: `photos` picks in all.
    void started(int photos);
    // `done` picks have ended; the kind's folder holds `inOrder` photos now.
    void progressed(int done, int inOrder);
    // The run's records could not be written to `recordsFile`; they are kept.
    void recordsRefused(const QString &recordsFile);
    // What the run owes the back end cannot be kept in `file` (why:
    // `failure`); the run goes on, and the count goes to the back end as
    // long as the program does not end first.
    void countNotKept(const QString &file, const QString &failure);
    // The photos have ended, their records are written and the folders
    // counted again; the reports' answers follow, then the end.
    void counted(const SingleImportRun::Counts &after);

private:
    struct End;
    // The run's two reports: the order folder at its start, the photos
    // added at its end.
    enum class Report { Folder, Added };
    void enter(Phase phase);
    // What the run does and would leave unrecorded, as it is now.
    void tell();
    struct Before;
    void countedBefore(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const Before &before);
    void store(const QSet<int> &leftOut, const QSet<QString> &mayReplace, const QList<ShareRoot> &roots);
    // A photo worker's answer: see SingleImportPhotoWorker.
    void photoEnded(QString record, SingleImportOutcomes::Photo photo);
    void settle(int pick, const SingleImportOutcomes::Photo &photo);
    void writeRecords();
    void recorded(const End &end);
    void report(Report which);
    void post(Report which, const QString &url, const QByteArray &body,
              const std::shared_ptr<OwedReport::Flight> &flight);
    void reported(const BackendReply &reply, Report which, const std::shared_ptr<OwedReport::Flight> &flight);
    // What an earlier run of the order still owes the back end goes after
    // this run's report.
    void sendOwed();
    void concluding() override;
    EndLine endLine() const override;

    const ShopContext m_shop;
    const Session m_session;
    const QString m_orderPhotoId;
    const QString m_orderKey;
    QNetworkAccessManager *const m_manager;
    QThreadPool m_photos;
    // The work on the order's folders, one piece after the other.
    QThreadPool m_folderWork;

    Target m_target;
    Pick m_pick;
    int m_done = 0;
    QString m_records;
    std::shared_ptr<PhotoStore> m_store;
    // What the run owes the back end, from its start until its end.
    std::shared_ptr<OwedReport> m_owed;
    bool m_unkeptNamed = false;
    OwedReportSend *const m_owedSend;
};

#endif // SINGLEIMPORTRUN_H
