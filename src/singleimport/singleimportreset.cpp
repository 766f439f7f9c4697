#include "singleimportreset.h"

#include "imagetimefile.h"
#include "jobrequest.h"
#include "owedreportsend.h"
#include "pathutil.h"
#include "singleimportlog.h"

#include <QFileInfo>
#include <QNetworkAccessManager>

namespace {
using OnStop = JobPiece::OnStop;
using Scope = JobPiece::Scope;
} // namespace

SingleImportReset::SingleImportReset(const QString &orderKey)
    : JobOf(QStringLiteral("单个订单导入"))
    , m_orderKey(orderKey)
    // The job's own: a window's close aborts the replies of the managers below it.
    , m_manager(new QNetworkAccessManager(this))
{
    m_folderWork.setMaxThreadCount(1);
}

SingleImportReset::~SingleImportReset() = default;

StartAnswer<> SingleImportReset::start(const Order &order, const QString &recordsFile, const QString &url,
                                       const QByteArray &body)
{
    const StartAnswer<> answer = beginRun([] {});
    if (!answer.started())
        return answer;
    setUnrecorded({m_orderKey + QStringLiteral(" 的重新导入")});
    removeRecords({order.shopId, order.orderId, order.kind}, recordsFile, url, body);
    finish();
    return answer;
}

void SingleImportReset::removeRecords(const OwedOrder &order, const QString &recordsFile, const QString &url,
                                      const QByteArray &body)
{
    if (recordsFile.isEmpty()) {
        post(order, url, body);
        return;
    }
    // The records go first, then the back end hears: an order it forgot
    // keeps no records of its earlier photos.
    setDoing(m_orderKey + QStringLiteral(" 删除拍摄时间记录"));
    onPool(
            &m_folderWork, QFileInfo(recordsFile).path(),
            [recordsFile] {
                return ImageTimeFile::remove(recordsFile) || !QFileInfo::exists(PathUtil::normalize(recordsFile));
            },
            [this, order, url, body, recordsFile](bool removed) {
                // The back end hears all the same; the records that stay
                // make the reset no success.
                if (!removed) {
                    qCWarning(lcSingleImport) << "records of a reset not removed:" << recordsFile;
                    resultSoFar().end = JobEnd::Failed;
                }
                post(order, url, body);
            },
            OnStop::Finish, Scope::Run);
}

// The counts owed for the order's kind: a count the back end took after
// the reset would count its photos again.
void SingleImportReset::post(const OwedOrder &order, const QString &url, const QByteArray &body)
{
    setDoing(m_orderKey + QStringLiteral(" 等待该订单的导入报告"));
    const JobPiece held = piece(OnStop::Finish, Scope::Run);
    OwedReportSend::boardReset(held, this, order, [this, held, url, body](const std::shared_ptr<OwedReport::Flight> &flight) {
        setDoing(m_orderKey + QStringLiteral(" 向后台提交重新导入"));
        qCDebug(lcSingleImport) << "reset url" << url;
        qCDebug(lcSingleImport) << "reset paras" << body;
        JobRequest::post(
                held, m_manager, url, body,
                [this, held, flight](const BackendReply &reply) {
                    answered(reply);
                    // Once the back end forgot the folder, nothing owed from before goes.
                    OwedReportSend::landReset(held, flight, reply.ok(), std::nullopt, {}, [] {});
                },
                QStringLiteral("重新导入报告 ") + m_orderKey);
    });
}

void SingleImportReset::answered(const BackendReply &r)
{
    qCDebug(lcSingleImport).noquote() << "reset answered:" << r.logText();
    resultSoFar().reply = r;
    if (!r.ok())
        resultSoFar().end = JobEnd::Failed;
}
