#include "owedreportsend.h"

#include "applog.h"
#include "backendreply.h"
#include "job.h"
#include "jobrequest.h"

#include <QNetworkAccessManager>
#include <QThreadPool>

OwedReportSend::OwedReportSend(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this)) {}

OwedReportSend::~OwedReportSend() = default;

QString OwedReportSend::notKeptText(const QString &file, const QString &failure)
{
    return QStringLiteral("导入数量无法保存到本机：%1（%2）\n导片继续；程序意外结束时，这个订单的导入数量不会提交到后台。")
        .arg(file, failure);
}

QString OwedReportSend::unanswered(const BackendReply &reply)
{
    if (reply.networkError)
        return reply.networkErrorText(QString());
    return reply.isObject ? QString() : QStringLiteral("后台的回复无法识别");
}

QString OwedReportSend::unreadableText(const QString &folder)
{
    return QStringLiteral("服务器文件夹无法读取：%1").arg(folder);
}

void OwedReportSend::voidOrder(const JobPiece &piece, const QString &shopId, const QString &orderId, ImportKind kind,
                               std::function<void()> then)
{
    // The piece is in hand until the last report voided has landed.
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(),
        [piece, shopId, orderId, kind, then = std::move(then)] {
            OwedReport::voidOrder(shopId, orderId, kind, [piece, then] { piece.answer(then); });
        },
        [] {});
}

void OwedReportSend::send(const JobPiece &piece, const Builders &builders, const QString &shopId,
                          const QStringList &orderIds, QThreadPool *pool, const QString &userId)
{
    if (m_sending)
        return;
    m_sending = true;
    m_sends = JobGroup(piece, [this] { m_sending = false; });
    Q_ASSERT(!piece.dropsOnStop());
    const QStringList tools = builders.keys();
    Job::onPoolAs(
        m_sends.piece(JobPiece::OnStop::Finish), OwedReport::writer(), OwedReport::folder(),
        [shopId, tools, orderIds, userId] { return OwedReport::owed(shopId, tools, orderIds, userId); },
        [this, builders, pool](const QList<std::shared_ptr<OwedReport>> &records) {
            for (const std::shared_ptr<OwedReport> &record : records)
                count(m_sends.piece(JobPiece::OnStop::Finish), record, builders.value(record->header().tool), pool);
            m_sends.close();
        });
}

void OwedReportSend::count(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Builder &builder,
                           QThreadPool *pool)
{
    const OwedReport::Header header = record->header();
    m_labels << header.label;
    Job::onPoolAs(
        piece, pool, header.folder, [record, builder] { return builder(*record); },
        [this, piece, record](const Counted &counted) {
            const QString label = record->header().label;
            if (!counted.unreadable.isEmpty()) {
                qCWarning(lcApp) << "the count owed for" << label << "waits, its folder cannot be read now:"
                                 << counted.unreadable << "; it goes at the next sign-in or import:"
                                 << record->file();
                emit answered(label, unreadableText(counted.unreadable));
                settled(label);
                return;
            }
            if (counted.request) {
                post(piece, record, *counted.request);
                return;
            }
            qCInfo(lcApp) << "nothing of an owed report is there any more; it goes unsent:" << label << record->file();
            gone(piece, record);
        });
}

void OwedReportSend::post(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Request &request)
{
    const OwedReport::Header header = record->header();
    const std::shared_ptr<OwedReport::Flight> flight = OwedReport::takeOff({record});
    if (!flight->owes()) {
        qCInfo(lcApp) << "the count owed for" << header.label << "was voided by a reset; it goes unsent";
        emit answered(header.label, QString());
        settled(header.label);
        return;
    }
    qCInfo(lcApp) << "sends the count owed since an earlier run of" << header.label << record->placed().size()
                  << "photos placed";
    JobRequest::post(
            piece, m_manager, request.url, request.body,
            [this, piece, record, flight](const BackendReply &reply) {
                QString failure = unanswered(reply);
                if (failure.isEmpty() && !reply.ok())
                    failure = reply.refusalText();
                landed(piece, record, flight, failure);
            },
            QStringLiteral("补交导入报告 ") + header.label);
}

// Answered: the record goes first when it was taken (or voided meanwhile),
// then the caller hears.
void OwedReportSend::landed(const JobPiece &piece, const std::shared_ptr<OwedReport> &record,
                            const std::shared_ptr<OwedReport::Flight> &flight, const QString &failure)
{
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(), [flight, failure] { flight->land(failure.isEmpty()); },
        [this, record, failure] {
            const QString label = record->header().label;
            if (failure.isEmpty() || record->voided()) {
                if (!failure.isEmpty())
                    qCInfo(lcApp) << "the count owed for" << label << "was voided by a reset while it was sent:"
                                  << failure;
                emit answered(label, QString());
            } else {
                qCWarning(lcApp) << "the back end did not take the count owed for" << label << failure
                                 << "; it stays for the next time:" << record->file();
                emit answered(label, failure);
            }
            settled(label);
        });
}

// Nothing of it is there any more: the record goes, then the caller hears.
void OwedReportSend::gone(const JobPiece &piece, const std::shared_ptr<OwedReport> &record)
{
    const QString label = record->header().label;
    Job::onPoolAs(piece, OwedReport::writer(), OwedReport::folder(), [record] { record->drop(); }, [this, label] {
        emit answered(label, QString());
        settled(label);
    });
}

void OwedReportSend::settled(const QString &label)
{
    m_labels.removeOne(label);
}
