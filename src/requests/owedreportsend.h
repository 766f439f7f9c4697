#ifndef OWEDREPORTSEND_H
#define OWEDREPORTSEND_H

#include "jobwork.h"
#include "owedreport.h"

#include <QByteArray>
#include <QJsonObject>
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

// The reports of what records owe the back end (OwedReport), and the resets
// of an order's kind, as the jobs that send them go through them.
//
// Every report of a count goes as a flight (OwedReport::Flight): its
// records are counted on a worker (which of their photos are still there,
// less what resets of their order's kind voided), then it boards on the
// state folder's thread once no other report or reset of that order's kind
// is on its way, in this program or another (tried again meanwhile;
// counted again when a reset came since the count), then the job posts it;
// once the answer is in it lands, and the records go when the back end
// took it. A reset boards the same way before it posts, and marks the
// order's kind once the back end took it: every report after it, wherever
// its records are held, honours it.
//
// send() sends what the program still owes for runs that ended before the
// back end took their report: each record is counted again and made into
// its tool's report, posted without a box of its own. A record the back
// end took goes right on the answer; one it did not take stays for the
// next time, and the caller names it. A record none of whose photos is
// there any more has nothing to tell and goes unsent, and so does one a
// reset voided. A record whose folders cannot be read now (the share not
// connected yet, not answering) tells nothing either: it stays, whole, and
// the caller names it with the folder.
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
    using Counted = OwedReport::Flight::Count;
    // What a tool makes of a record of its own.
    struct Builder
    {
        // Where a record of an earlier version, whose header names none,
        // counts its photos: fills in the header's counted folders.
        std::function<void(OwedReport::Header &header)> counted;
        // The tool's report of the photos `counted` of a record with
        // `header`; none when the kind has no report of counts.
        std::function<std::optional<Request>(const OwedReport::Header &header, const Counted &counted)> report;
    };
    // The tools whose records are sent, by the name in their records.
    using Builders = QMap<QString, Builder>;

    // The owner is the job that sends (or a part of it, on its thread).
    explicit OwedReportSend(QObject *parent);
    ~OwedReportSend() override;

    // Sends the reports owed in `shopId` by the tools of `builders` (for
    // `orderIds` only, when any is given; without the orders' kinds `skip`
    // says) as a group held by `piece` of the sending job's work, one of
    // its start that a stop finishes: a report on its way may be taken
    // yet, and its record must then go. The records are read off this
    // thread and counted on `pool`, each count a call of the piece's watch
    // on the record's folder. Those of another user than `userId` wait for
    // that user. Records that cannot be read or placed are named once,
    // through `unreadable` ("<file>（<why>）").
    void send(const JobPiece &piece, const Builders &builders, const QString &shopId, const QStringList &orderIds,
              QThreadPool *pool, const QString &userId, std::function<bool(const OwedOrder &)> skip = {},
              std::function<void(const QStringList &)> unreadable = {});
    bool isSending() const { return !m_records.isEmpty() || m_reading > 0; }
    // The orders ("A1001-1") whose owed report is on its way now.
    QStringList sending() const;
    // What the state folder keeps of them, a line each (keptLine): a
    // program ended now sends it at its next start.
    QStringList keptLines() const;
    // Those whose photos are being counted on the share now, each with the
    // folder it is counted in: a share that does not answer holds them.
    QList<QPair<QString, QString>> counting() const;

    // A report of `flight`'s records, as `piece` of the sending job's work,
    // counted on `pool` (a watched call on `folder`) and boarded (see the
    // class comment); then `boarded` on the job's thread with what it
    // counted, the flight aboard unless the count could not be read. A
    // count a reset voided whole boards too: its records lose what the
    // reset voided, and its report goes not. `context` lives on the job's
    // thread for as long as the report may be waited for.
    static void board(const JobPiece &piece, QObject *context, QThreadPool *pool,
                      const std::shared_ptr<OwedReport::Flight> &flight, const QString &folder,
                      std::function<void(const Counted &counted)> boarded);
    // The flight's answer is in: its records go when `taken`, on the state
    // folder's thread, then `then` on the job's thread.
    static void land(const JobPiece &piece, const std::shared_ptr<OwedReport::Flight> &flight, bool taken,
                     std::function<void()> then);

    // A reset of `order`'s kind, as `piece` of the resetting job's work:
    // once nothing else of the order's kind is on its way, `aboard` runs
    // on the job's thread with its flight; the job posts its reset (or not,
    // for a kind the back end is not told of), then lands it with
    // landReset().
    static void boardReset(const JobPiece &piece, QObject *context, const OwedOrder &order,
                           std::function<void(const std::shared_ptr<OwedReport::Flight> &flight)> aboard);
    // The reset's answer is in (or none is asked): when `forgotten`, the
    // order's kind is marked (OwedReport::Flight::reset: `base`, the header
    // of what the folders hold, owed again and listed by the next report,
    // of `filters`; none: every count owed for it before is void); then
    // `then` on the job's thread.
    static void landReset(const JobPiece &piece, const std::shared_ptr<OwedReport::Flight> &flight, bool forgotten,
                          const std::optional<QJsonObject> &base, const QStringList &filters,
                          std::function<void()> then);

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

signals:
    // The report owed for `label` is answered: `failure` is empty when the
    // back end took it (its record has gone), else why not (it stays).
    void answered(const QString &label, const QString &failure);
    // sending(), keptLines() or counting() changed.
    void sendingChanged();

private:
    void count(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Builder &builder,
               QThreadPool *pool);
    void post(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
              const std::shared_ptr<OwedReport::Flight> &flight, const Request &request);
    void landed(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                const std::shared_ptr<OwedReport::Flight> &flight, const QString &failure);
    // Nothing to tell: the records go (`gone`: none of their photos is
    // there) or stay as the reset left them, then the caller hears.
    void unsent(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                const std::shared_ptr<OwedReport::Flight> &flight, bool gone);
    void settled(const std::shared_ptr<OwedReport> &record);

    QNetworkAccessManager *const m_manager;
    int m_reading = 0;
    // The records on their way, and whether each is being counted.
    struct Sending
    {
        std::shared_ptr<OwedReport> record;
        bool counting = true;
    };
    QList<Sending> m_records;
};

#endif // OWEDREPORTSEND_H
