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
    // The counts owed for the order's kind go before anything else: the
    // back end forgets the order's photos, and a count that came after
    // would count them again.
    setDoing(m_orderKey + QStringLiteral(" 删除待提交的导入数量"));
    OwedReportSend::voidOrder(piece(OnStop::Finish, Scope::Run), order.shopId, order.orderId, order.kind,
                              [this, recordsFile, url, body] { removeRecords(recordsFile, url, body); });
    finish();
    return answer;
}

void SingleImportReset::removeRecords(const QString &recordsFile, const QString &url, const QByteArray &body)
{
    if (recordsFile.isEmpty()) {
        post(url, body);
    } else {
        // The records go first, then the back end hears: an order it forgot
        // keeps no records of its earlier photos.
        setDoing(m_orderKey + QStringLiteral(" 删除拍摄时间记录"));
        onPool(
                &m_folderWork, QFileInfo(recordsFile).path(),
                [recordsFile] {
                    return ImageTimeFile::remove(recordsFile) || !QFileInfo::exists(PathUtil::normalize(recordsFile));
                },
                [this, url, body, recordsFile](bool removed) {
                    // The back end hears all the same; the records that stay
                    // make the reset no success.
                    if (!removed) {
                        qCWarning(lcSingleImport) << "records of a reset not removed:" << recordsFile;
                        resultSoFar().end = JobEnd::Failed;
                    }
                    post(url, body);
                },
                OnStop::Finish, Scope::Run);
    }
}

void SingleImportReset::post(const QString &url, const QByteArray &body)
{
    setDoing(m_orderKey + QStringLiteral(" 向后台提交重新导入"));
    qCDebug(lcSingleImport) << "reset url" << url;
    qCDebug(lcSingleImport) << "reset paras" << body;
    JobRequest::post(
            piece(OnStop::Finish, Scope::Run), m_manager, url, body, [this](const BackendReply &reply) { answered(reply); },
            QStringLiteral("重新导入报告 ") + m_orderKey);
}

void SingleImportReset::answered(const BackendReply &r)
{
    qCDebug(lcSingleImport).noquote() << "reset answered:" << r.logText();
    resultSoFar().reply = r;
    if (!r.ok())
        resultSoFar().end = JobEnd::Failed;
}
