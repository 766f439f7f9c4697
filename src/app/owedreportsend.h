#ifndef OWEDREPORTSEND_H
#define OWEDREPORTSEND_H

#include "jobwork.h"
#include "owedreport.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

struct BackendReply;
class QNetworkAccessManager;
class QThreadPool;

// Sends what the program still owes the back end for runs that ended before
// the back end took their report (OwedReport): each record is counted again
// by its tool (which of its photos are still there: a look at the share, on
// a worker) and made into the tool's report, posted without a box of its own.
// A record the back end took goes right on the answer; one it did not take
// stays for the next time, and the caller names it. A record none of whose
// photos is there any more has nothing to tell and goes unsent. A record
// whose folders cannot be read now (the share not connected yet, not
// answering) tells nothing either: it stays, whole, and the caller names it
// with the folder. A record a reset voided before its report left is not
// sent; one voided while its report is on its way goes after the answer.
//
// The back end adds the counts up: a report it took whose answer never
// arrives (the program ended during the round trip) comes again next time.
// Nothing else does: the record goes before anything else is done with the
// answer, on the state folder's own thread.
//
// A send is a group of the work of the job that sends (JobGroup), held by
// the piece the job hands it: the reading of the records is one member and
// each record another, which its count, its request and its removal hold.
// So the send is over once the last record is settled, the job ends only
// after that, and nothing of a send reaches a job that went.
class OwedReportSend : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QString url;
        QByteArray body;
    };
    // What a tool makes of a record of its own, on a worker.
    struct Counted
    {
        // The report of its photos still there; none when none is.
        std::optional<Request> request;
        // A folder of the record that cannot be read now: the record waits.
        QString unreadable;
    };
    using Builder = std::function<Counted(const OwedReport &record)>;
    // The tools whose records are sent, by the name in their records.
    using Builders = QMap<QString, Builder>;

    // The owner is the job that sends (or a part of it, on its thread).
    explicit OwedReportSend(QObject *parent);
    ~OwedReportSend() override;

    // Sends the reports owed in `shopId` by the tools of `builders` (for
    // `orderIds` only, when any is given) as a group held by `piece` of the
    // sending job's work, one of its start that a stop finishes: a report on
    // its way may be taken yet, and its record must then go. The records are
    // read off this thread and counted on `pool`, each count a call of the
    // piece's watch on the record's folder. Those of another user than
    // `userId` wait for that user. Not while sending.
    void send(const JobPiece &piece, const Builders &builders, const QString &shopId, const QStringList &orderIds,
              QThreadPool *pool, const QString &userId);
    bool isSending() const { return m_sending; }
    // The orders ("A1001-1") whose owed report is on its way now.
    QStringList sending() const;
    // What the state folder keeps of them, a line each (keptLine): a
    // program ended now sends it at its next start.
    QStringList keptLines() const;
    // Those whose photos are being counted on the share now, each with the
    // folder it is counted in: a share that does not answer holds them.
    QList<QPair<QString, QString>> counting() const;

    // How a window names a run's record that cannot be written to `file`
    // (why: `failure`): the run goes on, but its count is lost should the
    // program end before the back end takes it.
    static QString notKeptText(const QString &file, const QString &failure);
    // Why the back end has no record of a report it answered with `reply`
    // when it is no answer at all (a network error, the time limit, a body
    // that is no JSON object); empty for an answer to read.
    static QString unanswered(const BackendReply &reply);
    // Why a count waits whose `folder` cannot be read now.
    static QString unreadableText(const QString &folder);
    // "<order> 的导入数量（3张）", or "（3个视频）" for a clip kind: the
    // count the state folder keeps for the order; without the number where
    // `count` is below 0 (not known).
    static QString keptLine(const QString &order, std::optional<ImportKind> kind, int count);

    // Voids every count owed for the order `orderId` of `shopId` and `kind`,
    // of every tool, wherever the program holds it (OwedReport::voidOrder),
    // as `piece` of the resetting job's work; `then` runs on the job's
    // thread once no report that carries such a count is on its way any
    // more: the reset's own report goes after it.
    static void voidOrder(const JobPiece &piece, const QString &shopId, const QString &orderId, ImportKind kind,
                          std::function<void()> then);

signals:
    // The report owed for `label` is answered: `failure` is empty when the
    // back end took it (its record has gone), else why not (it stays).
    void answered(const QString &label, const QString &failure);
    // sending(), keptLines() or counting() changed.
    void sendingChanged();

private:
    void count(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Builder &builder,
               QThreadPool *pool);
    void post(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Request &request);
    void landed(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                const std::shared_ptr<OwedReport::Flight> &flight, const QString &failure);
    void gone(const JobPiece &piece, const std::shared_ptr<OwedReport> &record);
    void settled(const std::shared_ptr<OwedReport> &record);

    QNetworkAccessManager *const m_manager;
    // Open while the records are read, so that each can join it; closed
    // (reset) once every record read has its member.
    JobGroup m_sends;
    bool m_sending = false;
    // The records on their way, and whether each is being counted.
    struct Sending
    {
        std::shared_ptr<OwedReport> record;
        bool counting = true;
    };
    QList<Sending> m_records;
};

#endif // OWEDREPORTSEND_H
