#include "owedreportsend.h"

#include "applog.h"
#include "backendreply.h"
#include "httprequest.h"
#include "sharework.h"

#include <QThreadPool>

OwedReportSend::OwedReportSend(QObject *parent) : QObject(parent) {}

OwedReportSend::~OwedReportSend() = default;

QString OwedReportSend::notKeptText(const QString &file, const QString &failure)
{
    return QStringLiteral("导入数量无法保存到本机：%1（%2）\n导片继续；程序意外结束时，这个订单的导入数量不会提交到后台。")
        .arg(file, failure);
}

void OwedReportSend::send(const Builders &builders, const QString &shopId, const QStringList &orderIds,
                          QThreadPool *pool, std::shared_ptr<ShareWatch> watch)
{
    if (m_sending)
        return;
    m_sending = true;
    m_open = 1;  // the reading of the records
    const QStringList tools = builders.keys();
    ShareWork::run(
        OwedReport::writer(), this, [shopId, tools, orderIds] { return OwedReport::owed(shopId, tools, orderIds); },
        [this, builders, pool, watch](const QList<std::shared_ptr<OwedReport>> &records) {
            for (const std::shared_ptr<OwedReport> &record : records) {
                ++m_open;
                count(record, builders.value(record->header().tool), pool, watch);
            }
            settled(QString());
        });
}

void OwedReportSend::count(const std::shared_ptr<OwedReport> &record, const Builder &builder, QThreadPool *pool,
                           const std::shared_ptr<ShareWatch> &watch)
{
    const OwedReport::Header header = record->header();
    m_labels << header.label;
    ShareWork::run(
        pool, this, [record, builder] { return builder(*record); },
        [this, record](const std::optional<Request> &request) {
            if (request) {
                post(record, *request);
                return;
            }
            qCInfo(lcApp) << "nothing of an owed report is there any more; it goes unsent:"
                          << record->header().label << record->file();
            taken(record, QString());
        },
        {watch, header.folder});
}

void OwedReportSend::post(const std::shared_ptr<OwedReport> &record, const Request &request)
{
    const OwedReport::Header header = record->header();
    qCInfo(lcApp) << "sends the count owed since an earlier run of" << header.label << record->placed().size()
                  << "photos placed";
    HttpRequest *reply = HttpRequest::startQuietRequest(request.url, request.body);
    connect(reply, &HttpRequest::netSuccessInfo, this, [this, record](const QJsonObject &answer) {
        const BackendReply r = BackendReply::fromObject(answer);
        taken(record, r.ok() ? QString() : r.refusalText());
    });
    connect(reply, &HttpRequest::netFailed, this, [this, record](const QString &cause) {
        taken(record, cause.isEmpty() ? QStringLiteral("后台没有回复") : cause);
    });
}

// Taken (or nothing to tell): the record goes first, then the caller hears.
void OwedReportSend::taken(const std::shared_ptr<OwedReport> &record, const QString &failure)
{
    const QString label = record->header().label;
    if (!failure.isEmpty()) {
        qCWarning(lcApp) << "the back end did not take the count owed for" << label << failure
                         << "; it stays for the next time:" << record->file();
        emit answered(label, failure);
        settled(label);
        return;
    }
    ShareWork::run(OwedReport::writer(), this, [record] { record->drop(); },
                   [this, label] {
                       emit answered(label, QString());
                       settled(label);
                   });
}

void OwedReportSend::settled(const QString &label)
{
    if (!label.isEmpty())
        m_labels.removeOne(label);
    if (--m_open > 0)
        return;
    m_sending = false;
    emit finished();
}
