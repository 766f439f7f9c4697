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

void OwedReportSend::send(const JobPiece &piece, const Builders &builders, const QString &shopId,
                          const QStringList &orderIds, QThreadPool *pool, const QString &userId)
{
    if (m_open > 0)
        return;
    m_open = 1;  // the reading of the records
    const QStringList tools = builders.keys();
    Job::onPoolAs(
        piece, OwedReport::writer(), OwedReport::folder(),
        [shopId, tools, orderIds, userId] { return OwedReport::owed(shopId, tools, orderIds, userId); },
        [this, piece, builders, pool](const QList<std::shared_ptr<OwedReport>> &records) {
            for (const std::shared_ptr<OwedReport> &record : records) {
                ++m_open;
                count(piece, record, builders.value(record->header().tool), pool);
            }
            settled(QString());
        });
}

void OwedReportSend::count(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Builder &builder,
                           QThreadPool *pool)
{
    const OwedReport::Header header = record->header();
    m_labels << header.label;
    Job::onPoolAs(
        piece, pool, header.folder, [record, builder] { return builder(*record); },
        [this, piece, record](const std::optional<Request> &request) {
            if (request) {
                post(piece, record, *request);
                return;
            }
            qCInfo(lcApp) << "nothing of an owed report is there any more; it goes unsent:"
                          << record->header().label << record->file();
            taken(piece, record, QString());
        });
}

void OwedReportSend::post(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const Request &request)
{
    const OwedReport::Header header = record->header();
    qCInfo(lcApp) << "sends the count owed since an earlier run of" << header.label << record->placed().size()
                  << "photos placed";
    JobRequest::post(
            piece, m_manager, request.url, request.body,
            [this, piece, record](const BackendReply &reply) {
                QString failure = unanswered(reply);
                if (failure.isEmpty() && !reply.ok())
                    failure = reply.refusalText();
                taken(piece, record, failure);
            },
            QStringLiteral("补交导入报告 ") + header.label);
}

// Taken (or nothing to tell): the record goes first, then the caller hears.
void OwedReportSend::taken(const JobPiece &piece, const std::shared_ptr<OwedReport> &record, const QString &failure)
{
    const QString label = record->header().label;
    if (!failure.isEmpty()) {
        qCWarning(lcApp) << "the back end did not take the count owed for" << label << failure
                         << "; it stays for the next time:" << record->file();
        emit answered(label, failure);
        settled(label);
        return;
    }
    Job::onPoolAs(piece, OwedReport::writer(), OwedReport::folder(), [record] { record->drop(); }, [this, label] {
        emit answered(label, QString());
        settled(label);
    });
}

void OwedReportSend::settled(const QString &label)
{
    if (!label.isEmpty())
        m_labels.removeOne(label);
    --m_open;
}
