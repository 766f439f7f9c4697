#include "importreset.h"

#include "importlog.h"
#include "jobrequest.h"
#include "owedreportsend.h"

#include <QNetworkAccessManager>

ImportReset::ImportReset(const QString &orderLabel, QObject *parent)
    : JobOf(QStringLiteral("导片工具"), parent)
    , m_orderLabel(orderLabel)
    , m_manager(new QNetworkAccessManager(this))
{
}

ImportReset::~ImportReset() = default;

StartAnswer<> ImportReset::start(const QString &shopId, const QString &orderId, ImportKind kind, const QString &url,
                                 const std::optional<QByteArray> &body)
{
    const StartAnswer<> answer = beginRun([] {});
    if (!answer.started())
        return answer;
    setUnrecorded({m_orderLabel + QStringLiteral(" 的重新导片")});
    setDoing(m_orderLabel + QStringLiteral(" 删除待提交的导入数量"));
    OwedReportSend::voidOrder(piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run), shopId, orderId, kind,
                              [this, url, body] {
                                  if (body)
                                      post(url, *body);
                              });
    finish();
    return answer;
}

void ImportReset::post(const QString &url, const QByteArray &body)
{
    setDoing(m_orderLabel + QStringLiteral(" 向后台提交重新导片"));
    qCDebug(lcImport) << "提交路径地址1:===" << url;
    qCDebug(lcImport) << "postData===" << body;
    JobRequest::post(piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run), m_manager, url, body,
                     [this](const BackendReply &reply) { answered(reply); }, QStringLiteral("重新导片 ") + m_orderLabel);
}

void ImportReset::answered(const BackendReply &reply)
{
    qCDebug(lcImport).noquote() << "infoJson" << reply.logText();
    if (!reply.ok())
        resultSoFar().end = JobEnd::Failed;
    resultSoFar().reply = reply;
}

Job::EndLine ImportReset::endLine() const
{
    if (result().end != JobEnd::Failed)
        return {m_orderLabel + QStringLiteral(" reset")};
    return {m_orderLabel + QStringLiteral(" reset failed: ") + result().reply.refusalText(), true};
}
