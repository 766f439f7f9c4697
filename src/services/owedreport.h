#ifndef OWEDREPORT_H
#define OWEDREPORT_H

#include <QJsonObject>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>

#include <memory>

class QThreadPool;

// A report a run owes the back end, kept in the program's state folder
// (the working folder's "owed_reports/"): what an import run will report of
// an order (the order, the kind, its folders, what its tool's report says)
// and the photos it placed, from its first placed photo on, one more as each
// is placed, until the back end has taken the run's report. A run whose
// program ends first (ended at once, killed, a power cut) leaves it there,
// and the report goes at the next sign-in into the shop or the next import
// of the order, telling the photos of the record that are still there.
//
// Generic: a tool names itself, puts what its report needs into the
// header's `report` and each placed photo as a few texts of its own; it also
// builds the request from a record again (see OwedReportSend).
//
// The record is written whole with each photo (WholeFile: a temporary beside
// it, flushed to the disk, renamed over it), so a kill at any moment leaves
// the record before or after that photo, never half of one. Thousands of
// photos rewrite a file of some ten kilobytes each time; the flush to the
// disk, not the size, is what a write costs (a few milliseconds).
//
// One object of the process holds a record at a time: a run's own record
// from its start, a record read back for sending while it is being sent or
// kept by an order that waits for a report again. The others leave it be,
// so a count is never reported twice by one process. The file stays when
// the object goes; drop() removes it.
class OwedReport
{
public:
    struct Header
    {
        QString tool;        // the tool whose report it is ("import", "singleimport")
        QString shopId;      // the shop the report is owed in
        QString orderId;     // the order at the back end
        QString label;       // how messages name the order ("A1001-1")
        QString folder;      // the order folder its photos went to: a look at it is named when the share hangs
        QJsonObject report;  // what the tool's report says besides the counts
    };

    // A run's new record, held by this object; no file before the first photo.
    explicit OwedReport(Header header);
    // Lets go of the record; its file stays.
    ~OwedReport();
    OwedReport(const OwedReport &) = delete;
    OwedReport &operator=(const OwedReport &) = delete;

    Header header() const;
    // Until the first photo is added: the folders a run makes once it started.
    void setHeader(const Header &header);
    QString file() const { return m_file; }
    // The photos added, each as its tool gave it, in the order they came.
    QList<QStringList> placed() const;

    // A photo the run placed: the record is written whole with it. Empty
    // when it is on the disk; else why not (FileOperation's words), which
    // the log names once. Any thread; callers that place photos at once wait
    // for one write that takes all of theirs.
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

    // The records of the shop by `tools` (only those of `orderIds` when
    // any is given) that no object of this process holds, each held now by
    // the object returned. A record that cannot be read is named in the log
    // and left as it is. Reads the state folder: for a worker.
    static QList<std::shared_ptr<OwedReport>> owed(const QString &shopId, const QStringList &tools,
                                                   const QStringList &orderIds = {});
    // Where the records lie.
    static QString folder();
    // The thread that removes taken records: its own, so that a share that
    // stopped answering, holding the threads of a run's pool, never keeps a
    // record the back end took from going.
    static QThreadPool *writer();

private:
    OwedReport(Header header, QString file, QList<QStringList> placed);
    QByteArray bytes() const;

    const QString m_file;
    mutable QMutex m_mutex;  // the header, the photos and the counts below
    Header m_header;
    QList<QStringList> m_placed;
    QByteArray m_lines;      // the photos, written as they are kept
    int m_added = 0;         // photos added
    int m_written = 0;       // photos on the disk
    QString m_failure;
    bool m_failureLogged = false;
    QMutex m_writeMutex;     // one write at a time
};

#endif // OWEDREPORT_H
