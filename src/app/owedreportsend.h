#ifndef OWEDREPORTSEND_H
#define OWEDREPORTSEND_H

#include "jobwork.h"
#include "owedreport.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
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
// photos is there any more has nothing to tell and goes unsent.
//
// The back end adds the counts up: a report it took whose answer never
// arrives (the program ended during the round trip) comes again next time.
// Nothing else does: the record goes before anything else is done with the
// answer, on the state folder's own thread.
//
// A send is one piece of the work of the job that sends (JobPiece): the
// reading of the records, each count, each request and each record's
// removal hold it, so the job ends only once the last of them is done, and
// nothing of a send reaches a job that went.
class OwedReportSend : public QObject
{
    Q_OBJECT
public:
    struct Request
    {
        QString url;
        QByteArray body;
    };
    // What a tool makes of a record of its own, on a worker: the report of
    // its photos still there, or none when none is.
    using Builder = std::function<std::optional<Request>(const OwedReport &record)>;
    // The tools whose records are sent, by the name in their records.
    using Builders = QMap<QString, Builder>;

    // The owner is the job that sends (or a part of it, on its thread).
    explicit OwedReportSend(QObject *parent);
    ~OwedReportSend() override;

    // Sends the reports owed in `shopId` by the tools of `builders` (for
    // `orderIds` only, when any is given) as `piece` of the sending job's
    // work: the records are read off this thread and counted on `pool`,
    // each count a call of the piece's watch on the record's folder. Those
    // of another user than `userId` wait for that user. Not while sending.
    void send(const JobPiece &piece, const Builders &builders, const QString &shopId, const QStringList &orderIds,
              QThreadPool *pool, const QString &userId);
    bool isSending() const { return m_open > 0; }
    // The orders ("A1001-1") whose owed report is on its way now.
    QStringList sending() const { return m_labels; }

    // How a window names a run's record that cannot be written to `file`
    // (why: `failure`): the run goes on, but its count is lost should the
    // program end before the back end takes it.
    static QString notKeptText(const QString &file, const QString &failure);
    // Why the back end has no record of a report it answered with `reply`
    // when it is no answer at all (a network error, the time limit, a body
    // that is no JSON object); empty for an answer to read.
    static QString unanswered(const BackendReply &reply);

signals:
    // The report owed for `label` is answered: `failure` is empty when the
    // back end took it (its record has gone), else why not (it stays).
    void answered(const QString &label, const QString &failure);

private:
    void count(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Builder &builder,
               QThreadPool *pool);
    void post(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Request &request);
    void taken(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const QString &failure);
    void settled(const QString &label);

    QNetworkAccessManager *const m_manager;
    int m_open = 0;
    QStringList m_labels;
};

#endif // OWEDREPORTSEND_H
