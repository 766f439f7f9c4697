#ifndef OWEDREPORT_H
#define OWEDREPORT_H

#include "countedfolder.h"
#include "importkind.h"
#include "owedresets.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FileLock;
class QFile;
class QThreadPool;

// A report a run owes the back end, kept in the program's state folder
// (the working folder's "owed_reports/"): what an import run will report of
// an order (the order, the kind, its folders, what its tool's report says,
// who signed in) and the photos it placed, from the first photo on, one
// more as each is placed, until the back end has taken the run's report. A
// run whose program ends first (ended at once, killed, a power cut) leaves
// it there, and the report goes at the next sign-in into the shop or the
// next import of the order, telling the photos of the record that are still
// there.
//
// Generic: a tool names itself, puts what its report needs into the
// header's `report` and each placed photo as a few texts of its own; it also
// builds the request from a record again (see OwedReportSend).
//
// The file is a line of the header, written once with the first photo,
// then a line per photo, appended and flushed to the disk before add()
// returns; the photos the workers add meanwhile share one flush. So a photo
// costs one short line whatever the size of the order, and a kill at any
// moment leaves every line before it whole and at most the last line cut,
// which a reader drops. Where a write fails the next one writes the file
// whole again (WholeFile).
//
// A record read back is untrusted input (another version, a disk that
// failed, a hand that edited it): a record whose header cannot be read, or
// whose kind this program does not know (a kind of a later version), stays
// as it is, is named once and never counts as nothing; a line in it that cannot be read is left out and named in
// the log; a last line cut short is what a kill leaves and is left out
// without a word. What its lines name is checked where they are counted
// (PlacedPhotos).
//
// One object holds a record at a time: a run's own record from its start, a
// record read back for sending while it is being sent or kept by an order
// that waits for a report again. It claims the record for its process (an
// operating system's lock on the file "<record>.lock" beside it, FileLock,
// which another program honours and which goes with the process that took
// it, however it ends), so that two programs sharing the state folder
// (started twice on one computer) never both send it; the other objects of
// the process leave it be too. The file stays when the object goes; drop()
// removes it.
//
// Every count a report carries comes from records: the photos of the
// records it carries that the folders still hold (a Flight). A report of an
// order's kind holds that order's kind from its boarding to its answer, and
// so does a reset of it ("重新导片", "重新导入"), in this program and in any
// other on the state folder: a reset waits for the report on its way, and
// a report boards only after the reset's answer, reading what the resets
// of its order's kind since its records were begun voided (OwedResets).
class OwedReport
{
public:
    struct Header
    {
        QString tool;        // the tool whose report it is ("import", "singleimport")
        QString shopId;      // the shop the report is owed in
        QString userId;      // who signed in ("uid"); empty in records of earlier versions: anyone's
        QString orderId;     // the order at the back end
        QString label;       // how messages name the order ("A1001-1")
        QString folder;      // the order folder its photos went to: a look at it is named when the share hangs
        // The kind of photos it counts: a reset of the order's kind voids it.
        std::optional<ImportKind> kind;
        // Where its photos are counted: the kind's folder, and the backup's
        // where the kind counts it (empty where not). Records of earlier
        // versions name none: their tool knows them from `report`.
        QString countedFolder;
        QString countedBackupFolder;
        QJsonObject report;  // what the tool's report says besides the counts
        // The roots its folders lie in, the server's first, then the
        // backup's, as they were when the first photo was placed: a folder
        // that is gone counts nothing only while its root is that share
        // (PlacedPhotos). None in records of earlier versions.
        QList<ShareRoot> roots;
        // The order's kind it counts; none when its kind is not known.
        std::optional<OwedOrder> order() const;
        // As a record's file holds it (the base a reset leaves, OwedResets).
        QJsonObject written() const;
    };
    class Flight;

    // A run's new record, held by this object; no file before the first photo.
    explicit OwedReport(Header header);
    // Lets go of the record and its claim; its file stays.
    ~OwedReport();
    OwedReport(const OwedReport &) = delete;
    OwedReport &operator=(const OwedReport &) = delete;

    Header header() const;
    // Until the first photo is added: the folders a run makes once it
    // started. Later, only what the record's file does not keep changes
    // (the counted folders of a record of an earlier version).
    void setHeader(const Header &header);
    QString file() const { return m_file; }
    // The photos added, each as its tool gave it, in the order they came.
    QList<QStringList> placed() const;
    // How many: what a program ended now would leave owed (a photo is
    // added the moment before its copies take their names).
    int photoCount() const;
    static int photoCount(const QList<std::shared_ptr<OwedReport>> &records);

    // A photo the run placed (or is about to place): its line is on the
    // disk when this returns empty; else why not (FileOperation's words),
    // which the log names once. Any thread; callers that place photos at
    // once wait for one flush that takes all of theirs.
    QString add(const QStringList &photo);
    // Every photo added is on the disk (false before the first).
    bool kept() const;
    // Why the last write failed; empty when none did.
    QString failure() const;
    // Every photo `records` were given is on the disk, and they were given
    // some: the count they owe outlives the program.
    static bool allKept(const QList<std::shared_ptr<OwedReport>> &records);
    // The back end took the report: the record goes. A call on the state
    // folder: for writer().
    void drop();
    // A reset of its order's kind took photos it held (see OwedResets).
    bool voided() const;

    // The records of the shop by `tools` (only those of `orderIds` when
    // any is given; when `userId` is given, only those of that user and of
    // nobody in particular; every tool's when `tools` is empty) that no
    // object of this or another program holds, each held now by the object
    // returned. A record that cannot be read, or
    // whose order's kind is not known (a kind of a later version), is left
    // as it is and never counted as nothing: the first time it is met with
    // `unreadable` given, it is named in the log and added there ("<file>
    // (why)"); later it is not named again. Reads the state folder: for a
    // worker.
    static QList<std::shared_ptr<OwedReport>> owed(const QString &shopId, const QStringList &tools,
                                                   const QStringList &orderIds = {}, const QString &userId = {},
                                                   QStringList *unreadable = nullptr);
    // For every order's kind of the shop that a reset left owed again and
    // no report has listed yet (see OwedResets), chosen as owed() chooses:
    // a record of none of its photos, whose report lists them.
    static QList<std::shared_ptr<OwedReport>> bases(const QString &shopId, const QStringList &tools,
                                                    const QStringList &orderIds = {}, const QString &userId = {});
    // Where the records lie.
    static QString folder();
    // The thread that removes taken records: its own, so that a share that
    // stopped answering, holding the threads of a run's pool, never keeps a
    // record the back end took from going.
    static QThreadPool *writer();

private:
    friend class Flight;
    OwedReport(Header header, QString file, QList<QStringList> placed, int seen, std::unique_ptr<FileLock> claim);
    // Appends `lines` to the file, the header first where the file is new
    // (or written whole again after a failed write): empty when on the disk.
    QString append(const QByteArray &lines);
    QString startFile(const QByteArray &lines);
    // A new record claims its file for this program before its first write.
    void claim();
    // Removes the file and forgets the photos (drop()), with the write lock.
    void removeRecord();
    // Takes from it what the resets of `marks` after the last it has seen
    // voided, and writes it again as it is then; true when photos went.
    bool reconcile(const OwedResets::Marks &marks);
    int seen() const;
    // A new record of `photos` all at once, after reset `seen`: the base a
    // report lists (Flight).
    void keep(const QList<QStringList> &photos, int seen);

    const QString m_file;
    mutable QMutex m_mutex;  // the header, the photos and the counts below
    Header m_header;
    QList<QStringList> m_placed;
    QByteArray m_pending;    // the lines of photos added and not yet written
    int m_added = 0;         // photos added
    int m_written = 0;       // photos on the disk
    int m_seen = 0;          // the last reset of its order's kind it has seen
    QString m_failure;
    bool m_failureLogged = false;
    bool m_voided = false;
    QMutex m_writeMutex;     // one write at a time; the file and the claim below
    std::unique_ptr<QFile> m_out;  // open for appending while it holds every line written
    std::unique_ptr<FileLock> m_claim;
};

// A report to the back end of what records owe for an order's kind, from
// its count to its answer; or a reset of the order's kind, from its post to
// its answer.
//
// The count comes first, on a worker (calls on the share): the records'
// photos less what the resets of the order's kind since they were begun
// voided, and, where a reset left the folders' photos owed again, those the
// folders hold beyond the photos of records begun since, which the report
// takes along as a record of its own. Then the report boards, on the state
// folder's thread: it holds the order's kind (a lock every report and
// reset of it takes, in every program) until it lands, and once aboard, a
// reset waits for its answer. A count that a reset made stale meanwhile is
// counted again. Nothing of the share is called while the order's kind is
// held: a report waits for another's answer, never for a share.
class OwedReport::Flight
{
public:
    // A report of `records`, all of `order`'s kind.
    Flight(const OwedOrder &order, QList<std::shared_ptr<OwedReport>> records);
    // A reset of `order`'s kind: it counts nothing and boards as soon as
    // nothing else of the order's kind is on its way.
    explicit Flight(const OwedOrder &order);
    // A flight boarded and never landed (its answer never came) lands
    // untaken.
    ~Flight();
    Flight(const Flight &) = delete;
    Flight &operator=(const Flight &) = delete;

    const OwedOrder &order() const { return m_order; }

    // What the report tells, counted now: for a worker.
    struct Count
    {
        int server = 0;
        int backup = 0;
        QStringList serverNames;  // the kind's copies, in the order they were placed
        // A folder or a file that cannot be read now: nothing is counted, the
        // records wait whole.
        QString unreadable;
        // Every photo the records held went with resets: the report has
        // nothing to tell, and does not go.
        bool voided = false;
    };
    Count count();

    enum class Boarding {
        Aboard,   // the order's kind is held until land(); count() stands
        Busy,     // another report or reset of it is on its way: try again
        Recount,  // a reset since the count: count again, then board
        // The base a reset left could not be kept (the state folder takes no
        // write): the report waits whole, as for marks that cannot be read.
        Unkept
    };
    // For writer(): the records are brought up to the resets of their
    // order's kind, the base a reset left is kept as a record of its own.
    Boarding board();
    // The records the report carries, aboard: with the base, when it took one.
    QList<std::shared_ptr<OwedReport>> records() const { return m_records; }

    // A reset's flight, aboard, once the back end forgot the order's kind
    // (or when the kind is one it is not told of): `base` the header of the
    // record (as written) of what the folders hold then and the names the
    // kind counts there, which the next report lists and carries; without
    // one, every photo owed before it is void. For writer().
    void reset(const std::optional<QJsonObject> &base, const QStringList &filters);

    // The answer is in: the records go when the back end took the report;
    // the order's kind is free again. For writer().
    void land(bool taken);

private:
    // The oldest reset the order's records with photos have seen, in this
    // process and on the disk; none when there is no such record.
    static std::optional<int> oldestSeen(const OwedOrder &order);

    const OwedOrder m_order;
    const bool m_isReset = false;
    QList<std::shared_ptr<OwedReport>> m_records;
    // What count() read, and what it made of the base a reset left.
    std::optional<qint64> m_version;
    bool m_listedBase = false;
    Header m_baseHeader;
    QList<QStringList> m_base;
    QSet<QString> m_listedServer;
    QSet<QString> m_listedBackup;
    std::unique_ptr<FileLock> m_hold;
    bool m_unlocked = false;  // aboard without the lock: the state folder holds none
};

#endif // OWEDREPORT_H
