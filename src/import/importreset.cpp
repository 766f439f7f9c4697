/*
 * Runs one reset as a chain of callbacks: start asks for the order's turn, post sends the body
 * once the turn has come, and answered records the reply and settles what is owed. The flight
 * received with the turn is handed along the whole chain to landReset, which both ways through the
 * code end in. Without a body the chain skips the request.
 */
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

// The base and the filters are kept as members because answered needs them long after this call
// has returned; the url and the body travel in the callback by value for the same reason.
StartAnswer<> ImportReset::start(const OwedOrder &order, const QString &url, const std::optional<QByteArray> &body,
                                 const std::optional<QJsonObject> &base, const QStringList &filters)
{
    const StartAnswer<> answer = beginRun([this, &base, &filters] {
        m_base = base;
        m_filters = filters;
    });
    if (!answer.started())
        return answer;
    setUnrecorded({m_orderLabel + QStringLiteral(" 的重新导片")});
    setDoing(m_orderLabel + QStringLiteral(" 等待该订单的导入报告"));
    const JobPiece held = piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run);
    OwedReportSend::boardReset(held, this, order,
                               [this, held, url, body](const std::shared_ptr<OwedReport::Flight> &flight) {
                                   if (body) {
                                       post(url, *body, flight);
                                       return;
                                   }
                                   // Nothing to tell: what was owed for the kind goes.
                                   OwedReportSend::landReset(held, flight, true, std::nullopt, {}, [] {});
                               });
    // Called while the reset may still be waiting for its turn: no further step follows, and the
    // piece held by the callback stands for the work still under way.
    finish();
    return answer;
}

void ImportReset::post(const QString &url, const QByteArray &body, const std::shared_ptr<OwedReport::Flight> &flight)
{
    setDoing(m_orderLabel + QStringLiteral(" 向后台提交重新导片"));
    qCDebug(lcImport) << "提交路径地址1:===" << url;
    qCDebug(lcImport) << "postData===" << body;
    // The reply handler keeps its own hold on the flight, so the order's kind stays taken until
    // the answer is in.
    JobRequest::post(piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run), m_manager, url, body,
                     [this, flight](const BackendReply &reply) { answered(reply, flight); },
                     QStringLiteral("重新导片 ") + m_orderLabel);
}

void ImportReset::answered(const BackendReply &reply, const std::shared_ptr<OwedReport::Flight> &flight)
{
    qCDebug(lcImport).noquote() << "infoJson" << reply.logText();
    if (!reply.ok())
        resultSoFar().end = JobEnd::Failed;
    // Stored for a refusal too, since endLine takes the reason from it.
    resultSoFar().reply = reply;
    // Only a reset the back end took changes what is owed: one it refused
    // left its counts as they were, and one without an answer is told to
    // the staff, who reset again.
    OwedReportSend::landReset(piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run), flight, reply.ok(), m_base,
                              m_filters, [] {});
}

Job::EndLine ImportReset::endLine() const
{
    if (result().end != JobEnd::Failed)
        return {m_orderLabel + QStringLiteral(" reset")};
    return {m_orderLabel + QStringLiteral(" reset failed: ") + result().reply.refusalText(), true};
}
