#ifndef OWEDREPORT_H
#define OWEDREPORT_H

#include "countedfolder.h"
#include "importkind.h"

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QFile;
class QLockFile;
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
// failed, a hand that edited it): a record whose header cannot be read stays
// and is named; a line in it that cannot be read is left out and named in
// the log; a last line cut short is what a kill leaves and is left out
// without a word. What its lines name is checked where they are counted
// (PlacedPhotos).
//
// One object holds a record at a time: a run's own record from its start, a
// record read back for sending while it is being sent or kept by an order
// that waits for a report again. It claims the record for its process (a
// lock file beside it, "<record>.lock", which another program honours and
// which counts as left once the process that made it has died: killed, a
// power cut), so that two programs sharing the state folder (started twice
// on one computer) never both send it; the other objects of the process
// leave it be too. The file stays when the object goes; drop() removes it.
//
// "重新导片" and "重新导入" void every record of their order's kind, of every
// tool, wherever this process holds it (voidOrder): a count the back end was
// told to forget never goes after the reset. A report that carries records
// is a Flight from its post to its answer: a reset waits for it, and its
// records go after the answer.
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
        QJsonObject report;  // what the tool's report says besides the counts
        // The roots its folders lie in, the server's first, then the
        // backup's, as they were when the first photo was placed: a folder
        // that is gone counts nothing only while its root is that share
        // (PlacedPhotos). None in records of earlier versions.
        QList<ShareRoot> roots;
    };
    class Flight;

    // A run's new record, held by this object; no file before the first photo.
    explicit OwedReport(Header header);
    // Lets go of the record and its claim; its file stays.
    ~OwedReport();
    OwedReport(const OwedReport &) = delete;
    OwedReport &operator=(const OwedReport &) = delete;

    Header header() const;
    // Until the first photo is added: the folders a run makes once it started.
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
    // A reset of its order's kind voided the photos added before it (see
    // voidOrder).
    bool voided() const;

    // The back end forgets what the order `orderId` of `shopId` holds of
    // `kind` ("重新导片", "重新导入"): no count owed for it may go after the
    // reset, whichever tool's and wherever it is held. Every such record
    // goes: those this process holds are voided (their photos go, a run's
    // later ones are owed anew) and their files removed, with those on the
    // disk that no program holds; one that a report carries now (a Flight)
    // goes once its answer is in. `answered` runs once no such report is
    // on its way any more: here, or on the thread that lands the last one.
    // A call on the state folder: for writer().
    static void voidOrder(const QString &shopId, const QString &orderId, ImportKind kind,
                          std::function<void()> answered);
    // A report that carries `records` leaves now (see Flight).
    static std::shared_ptr<Flight> takeOff(const QList<std::shared_ptr<OwedReport>> &records);

    // The records of the shop by `tools` (only those of `orderIds` when
    // any is given; when `userId` is given, only those of that user and of
    // nobody in particular; every tool's when `tools` is empty) that no
    // object of this or another program holds, each held now by the object
    // returned. A record that cannot be read is named in the log, added to
    // `unreadable` and left as it is. Reads the state folder: for a worker.
    static QList<std::shared_ptr<OwedReport>> owed(const QString &shopId, const QStringList &tools,
                                                   const QStringList &orderIds = {}, const QString &userId = {},
                                                   QStringList *unreadable = nullptr);
    // Where the records lie.
    static QString folder();
    // The thread that removes taken records: its own, so that a share that
    // stopped answering, holding the threads of a run's pool, never keeps a
    // record the back end took from going.
    static QThreadPool *writer();

private:
    struct Wait;
    friend class Flight;
    OwedReport(Header header, QString file, QList<QStringList> placed, std::unique_ptr<QLockFile> claim);
    // Appends `lines` to the file, the header first where the file is new
    // (or written whole again after a failed write): empty when on the disk.
    QString append(const QByteArray &lines);
    QString startFile(const QByteArray &lines);
    // A new record claims its file for this program before its first write.
    void claim();
    // Removes the file and forgets the photos (drop()), with the write lock.
    void removeRecord();
    // A reset voided it: it goes.
    void voidNow();

    const QString m_file;
    mutable QMutex m_mutex;  // the header, the photos and the counts below
    Header m_header;
    QList<QStringList> m_placed;
    QByteArray m_pending;    // the lines of photos added and not yet written
    int m_added = 0;         // photos added
    int m_written = 0;       // photos on the disk
    QString m_failure;
    bool m_failureLogged = false;
    bool m_voided = false;
    int m_flights = 0;                         // reports that carry it now
    bool m_voidedInFlight = false;             // it goes when they land
    QList<std::shared_ptr<Wait>> m_waits;      // resets waiting for them
    QMutex m_writeMutex;     // one write at a time; the file and the claim below
    std::unique_ptr<QFile> m_out;  // open for appending while it holds every line written
    std::unique_ptr<QLockFile> m_claim;
};

// A report that tells the back end what records owe, from its post until
// its answer is in. A reset of their order meanwhile waits for it: a count
// the back end takes after its reset would count again.
class OwedReport::Flight
{
public:
    ~Flight();
    Flight(const Flight &) = delete;
    Flight &operator=(const Flight &) = delete;
    // Some record still owed photos as it left: a reset had not voided them.
    bool owes() const { return m_owes; }
    // The answer is in: the records go when the back end took the report or
    // a reset voided them meanwhile; then the resets waiting for it go on.
    // A call on the state folder: for writer(). A flight never landed (its
    // answer never came) lands untaken as it goes.
    void land(bool taken);

private:
    friend class OwedReport;
    Flight() = default;
    QList<std::shared_ptr<OwedReport>> m_records;
    bool m_owes = false;
    bool m_landed = false;
};

#endif // OWEDREPORT_H
