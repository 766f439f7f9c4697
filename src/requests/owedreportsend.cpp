/*
 * Sends the import counts that earlier runs still owe the back end. send() reads the records on
 * the writer pool and gives each to count(), which boards a Flight for it, has the tool's Builder
 * make the request and posts it. The flight then lands, which tells the record store whether the
 * count was taken, and settled() drops the record from m_records. The static board, land and reset
 * functions offer the same boarding to other callers. Each step hands on the JobPiece, so a job's
 * piece stays held until its record is settled.
 */
#include "owedreportsend.h"

#include "applog.h"
#include "backendreply.h"
#include "job.h"
#include "jobrequest.h"

#include <QNetworkAccessManager>
#include <QThreadPool>
#include <QTimer>

namespace {

using Flight = OwedReport::Flight;

// How long a report waits before it tries again to board while another
// report or reset of its order's kind is on its way (their round trips to
// the back end take longer).
constexpr int kBoardAgainMs = 50;

// Tries to board with a count already made. The answer decides: go on, count again, give up for
// now, or try the same count again shortly; boarded is called only for the first and the third.
void boardCounted(const JobPiece &piece, QObject *context, QThreadPool *pool, const std::shared_ptr<Flight> &flight,
                  const QString &folder, const std::function<void(const OwedReportSend::Counted &)> &boarded,
                  const OwedReportSend::Counted &counted)
{
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(), [flight] { return flight->board(); },
        [piece, context, pool, flight, folder, boarded, counted](Flight::Boarding boarding) {
            switch (boarding) {
            case Flight::Boarding::Aboard:
                boarded(counted);
                return;
            case Flight::Boarding::Recount:
                // The count in hand is dropped, and the whole round starts over with a new one.
                OwedReportSend::board(piece, context, pool, flight, folder, boarded);
                return;
            case Flight::Boarding::Unkept: {
                // Told as a count that cannot be read now: the records wait whole.
                OwedReportSend::Counted unkept;
                // Only this field is filled. A receiver has to test it before the totals, or the
                // defaults would pass for a count.
                unkept.unreadable = OwedResets::marksFile(flight->order());
                boarded(unkept);
                return;
            }
            case Flight::Boarding::Busy:
                // Tied to context, so the retry is dropped if context is destroyed during the 50
                // ms. The folder is not counted again for it.
                QTimer::singleShot(kBoardAgainMs, context, [piece, context, pool, flight, folder, boarded, counted] {
                    boardCounted(piece, context, pool, flight, folder, boarded, counted);
                });
                return;
            }
        });
}

// Boarding for a reset: it needs no count, and each answer other than Aboard leads to another try
// after 50 ms, so aboard is called only with a flight that has boarded.
void boardResetNow(const JobPiece &piece, QObject *context, const std::shared_ptr<Flight> &flight,
                   const std::function<void(const std::shared_ptr<Flight> &)> &aboard)
{
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(), [flight] { return flight->board(); },
        [piece, context, flight, aboard](Flight::Boarding boarding) {
            if (boarding == Flight::Boarding::Aboard) {
                aboard(flight);
                return;
            }
            QTimer::singleShot(kBoardAgainMs, context,
                               [piece, context, flight, aboard] { boardResetNow(piece, context, flight, aboard); });
        });
}

} // namespace

OwedReportSend::OwedReportSend(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

OwedReportSend::~OwedReportSend() = default;

QString OwedReportSend::notKeptText(const QString &file, const QString &failure)
{
    // Both texts go in with one arg() call, so a "%2" inside a file path is not taken for a place
    // marker.
    return QStringLiteral("导入数量无法保存到本机：%1（%2）\n导片继续；程序意外结束时，这个订单的导入数量不会提交到后台。")
        .arg(file, failure);
}

QString OwedReportSend::unanswered(const BackendReply &reply)
{
    // Empty means only that a JSON object came back, which may still be a refusal: {"code":"0"}
    // gives an empty text here, so the caller has to check ok() as well.
    if (reply.networkError)
        return reply.networkErrorText(QString());
    return reply.isObject ? QString() : QStringLiteral("后台的回复无法识别");
}

QString OwedReportSend::unreadableText(const QString &folder)
{
    return QStringLiteral("服务器文件夹无法读取：%1").arg(folder);
}

QString OwedReportSend::keptLine(const QString &order, std::optional<ImportKind> kind, int count)
{
    // A negative count stands for an unknown number, and the line then names the order alone.
    if (count < 0)
        return QStringLiteral("%1 的导入数量").arg(order);
    // Without a kind the count is given as photos: 3 reads "3张", and "3个视频" only for a video kind.
    const QString counted = kind && ImportKinds::isVideo(*kind) ? QStringLiteral("%1个视频").arg(count)
                                                                : QStringLiteral("%1张").arg(count);
    return QStringLiteral("%1 的导入数量（%2）").arg(order, counted);
}

QStringList OwedReportSend::sending() const
{
    // Covers each record from count() until settled(), whether it is being counted or its request
    // is under way.
    QStringList labels;
    for (const Sending &sending : m_records)
        labels << sending.record->header().label;
    return labels;
}

QStringList OwedReportSend::keptLines() const
{
    QStringList lines;
    for (const Sending &sending : m_records) {
        const OwedReport::Header header = sending.record->header();
        lines << keptLine(header.label, header.kind, sending.record->photoCount());
    }
    return lines;
}

QList<QPair<QString, QString>> OwedReportSend::counting() const
{
    QList<QPair<QString, QString>> orders;
    for (const Sending &sending : m_records) {
        // The flag falls as soon as boarding has been answered, so a record whose request is being
        // posted is no longer listed here.
        if (!sending.counting)
            continue;
        const OwedReport::Header header = sending.record->header();
        orders << qMakePair(header.label, header.folder);
    }
    return orders;
}

// --- Flights ------------------------------------------------------------------------

void OwedReportSend::board(const JobPiece &piece, QObject *context, QThreadPool *pool,
                           const std::shared_ptr<Flight> &flight, const QString &folder,
                           std::function<void(const Counted &)> boarded)
{
    // Counts on the caller's pool, then boards on the writer pool. When boarded gets an empty
    // unreadable, the flight is aboard and the caller owes it a land(); when unreadable is set it
    // never boarded and must not be landed.
    Job::onPoolAs(
        piece, pool, folder, [flight] { return flight->count(); },
        [piece, context, pool, flight, folder, boarded](const Counted &counted) {
            if (!counted.unreadable.isEmpty()) {
                boarded(counted);
                return;
            }
            boardCounted(piece, context, pool, flight, folder, boarded, counted);
        });
}

void OwedReportSend::land(const JobPiece &piece, const std::shared_ptr<Flight> &flight, bool taken,
                          std::function<void()> then)
{
    // then runs only after the landing is done on the writer pool, so whatever it tells is already
    // true of the records.
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(), [flight, taken] { flight->land(taken); }, std::move(then));
}

void OwedReportSend::boardReset(const JobPiece &piece, QObject *context, const OwedOrder &order,
                                std::function<void(const std::shared_ptr<Flight> &)> aboard)
{
    // The flight holds the order and no records, which is enough to keep reports and resets of
    // that order's kind from overlapping.
    boardResetNow(piece, context, std::make_shared<Flight>(order), aboard);
}

void OwedReportSend::landReset(const JobPiece &piece, const std::shared_ptr<Flight> &flight, bool forgotten,
                               const std::optional<QJsonObject> &base, const QStringList &filters,
                               std::function<void()> then)
{
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(),
        [flight, forgotten, base, filters] {
            // The reset is written while the flight is still aboard, before landing lets another
            // one of the order board. It lands with false in either case, because no report was
            // taken.
            if (forgotten)
                flight->reset(base, filters);
            flight->land(false);
        },
        std::move(then));
}

// --- What earlier runs owe ------------------------------------------------------------

void OwedReportSend::send(const JobPiece &piece, const Builders &builders, const QString &shopId,
                          const QStringList &orderIds, QThreadPool *pool, const QString &userId,
                          std::function<bool(const OwedOrder &)> skip,
                          std::function<void(const QStringList &)> unreadable)
{
    // The records must be carried to their end even when the job is stopped; the pieces taken from
    // the group below are made to finish for the same reason.
    Q_ASSERT(!piece.dropsOnStop());
    // Goes down again in the continuation below, once the records have been read.
    ++m_reading;
    const QStringList tools = builders.keys();
    // Only this flag goes to the pool. The callback itself is called later, in the continuation,
    // and without one no unreadable names are gathered.
    const bool naming = bool(unreadable);
    // The reading is a member of the send, each record another.
    auto sends = std::make_shared<JobGroup>(piece, [] {});
    // Carries both results of the one pool task to the continuation.
    struct Read
    {
        QList<std::shared_ptr<OwedReport>> records;
        QStringList unreadable;
    };
    Job::onPoolAs(
        sends->piece(JobPiece::OnStop::Finish), OwedReport::writer(), OwedReport::folder(),
        [shopId, tools, orderIds, userId, skip, naming] {
            Read read;
            QList<std::shared_ptr<OwedReport>> records =
                OwedReport::owed(shopId, tools, orderIds, userId, naming ? &read.unreadable : nullptr);
            records << OwedReport::bases(shopId, tools, orderIds, userId);
            for (const std::shared_ptr<OwedReport> &record : qAsConst(records)) {
                // skip is called on the writer pool, not where send() was called, so it may touch
                // only what can be used from there. A record it accepts for skipping is neither
                // listed nor sent.
                if (!skip || !skip(*record->header().order()))
                    read.records << record;
            }
            return read;
        },
        [this, sends, builders, pool, unreadable](const Read &read) {
            --m_reading;
            if (unreadable && !read.unreadable.isEmpty())
                unreadable(read.unreadable);
            // Each record takes a piece of its own before close(), so the group cannot end while
            // one is still being counted or posted.
            for (const std::shared_ptr<OwedReport> &record : read.records)
                count(sends->piece(JobPiece::OnStop::Finish), record, builders.value(record->header().tool), pool);
            sends->close();  // told once every record is settled
        });
}

// Takes one record to its outcome. After boarding there are four ways on: folder unreadable,
// voided by a reset, nothing to report, or posted; each ends in settled().
void OwedReportSend::count(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Builder &builder,
                           QThreadPool *pool)
{
    OwedReport::Header header = record->header();
    if (header.countedFolder.isEmpty() && header.countedBackupFolder.isEmpty() && builder.counted) {
        // A record of an earlier version: its tool knows where it counts.
        builder.counted(header);
        // Written back before the flight is made, since the flight is handed the record and not
        // this changed copy.
        record->setHeader(header);
    }
    // Listed before the counting starts, so that sending() and counting() name the order from the
    // first signal on.
    m_records << Sending{record, true};
    emit sendingChanged();
    const auto flight = std::make_shared<Flight>(*header.order(), QList<std::shared_ptr<OwedReport>>{record});
    board(piece, this, pool, flight, header.folder, [this, piece, record, flight, header, builder](const Counted &counted) {
        // Looked up by the record and not by a remembered index, because other records may have
        // been settled in the meantime and shifted the list.
        for (Sending &sending : m_records) {
            if (sending.record == record)
                sending.counting = false;
        }
        emit sendingChanged();
        const QString label = header.label;
        // Must come first: this flight is not aboard, so the branch settles the record without
        // landing, and the record stays owed.
        if (!counted.unreadable.isEmpty()) {
            qCWarning(lcApp) << "the count owed for" << label << "waits, its folder cannot be read now:"
                             << counted.unreadable << "; it goes at the next sign-in or import:" << record->file();
            emit answered(label, unreadableText(counted.unreadable));
            settled(record);
            return;
        }
        // The flight is aboard here and has to land, though with false, as its count was not
        // taken.
        if (counted.voided) {
            qCInfo(lcApp) << "the count owed for" << label << "was voided by a reset; it goes unsent";
            unsent(piece, record, flight, false);
            return;
        }
        // A request needs at least one counted item and a builder: 3 on the server and 0 in the
        // backup ask for a report, 0 and 0 do not. The builder may also decline by returning
        // nothing.
        const std::optional<Request> request =
            counted.server + counted.backup > 0 && builder.report ? builder.report(header, counted) : std::nullopt;
        if (!request) {
            qCInfo(lcApp) << "nothing of an owed report is there any more; it goes unsent:" << label;
            // Passing true lands the flight just as an accepted report does, so a record with
            // nothing left to report is finished with.
            unsent(piece, record, flight, true);
            return;
        }
        post(piece, record, flight, *request);
    });
}

void OwedReportSend::post(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                          const std::shared_ptr<Flight> &flight, const Request &request)
{
    const QString label = record->header().label;
    qCInfo(lcApp) << "sends the count owed since an earlier run of" << label
                  << OwedReport::photoCount(flight->records()) << "photos placed";
    JobRequest::post(
            piece, m_manager, request.url, request.body,
            [this, piece, record, flight](const BackendReply &reply) {
                // Two questions in turn: did a usable answer come, and did it accept. A 500 gives
                // "500 服务器内部错误", code "0" with message "x" gives "错误代码：0，x", and code "1" leaves
                // the text empty, which landed() reads as taken.
                QString failure = unanswered(reply);
                if (failure.isEmpty() && !reply.ok())
                    failure = reply.refusalText();
                landed(piece, record, flight, failure);
            },
            QStringLiteral("补交导入报告 ") + label);
}

// Answered: the records go first when it was taken, then the caller hears.
void OwedReportSend::landed(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                            const std::shared_ptr<Flight> &flight, const QString &failure)
{
    land(piece, flight, failure.isEmpty(), [this, record, failure] {
        // answered goes out before settled(), so the record is still in m_records while its
        // outcome is being told.
        const QString label = record->header().label;
        if (failure.isEmpty()) {
            emit answered(label, QString());
        } else {
            qCWarning(lcApp) << "the back end did not take the count owed for" << label << failure
                             << "; it stays for the next time:" << record->file();
            emit answered(label, failure);
        }
        settled(record);
    });
}

void OwedReportSend::unsent(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                            const std::shared_ptr<Flight> &flight, bool gone)
{
    land(piece, flight, gone, [this, record] {
        // The empty text tells listeners that there was no failure, the same as for a count the
        // back end took.
        emit answered(record->header().label, QString());
        settled(record);
    });
}

void OwedReportSend::settled(const std::shared_ptr<OwedReport> &record)
{
    // Removes the one entry and returns at once, as the positions after it have shifted. A record
    // not in the list changes nothing and sends no signal.
    for (int i = 0; i < m_records.size(); ++i) {
        if (m_records.at(i).record == record) {
            m_records.removeAt(i);
            emit sendingChanged();
            return;
        }
    }
}
