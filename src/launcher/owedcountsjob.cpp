#include "owedcountsjob.h"

#include "importowedreport.h"
#include "owedreportsend.h"
#include "singleimportowedreport.h"

OwedCountsJob::OwedCountsJob(QObject *parent)
    : JobOf(QStringLiteral("补交导入数量"), parent), m_send(new OwedReportSend(this))
{
    connect(m_send, &OwedReportSend::answered, this, [this](const QString &order, const QString &failure) {
        if (!failure.isEmpty())
            resultSoFar().notTaken << order + QStringLiteral("（") + failure + QStringLiteral("）");
        tell();
    });
}

OwedCountsJob::~OwedCountsJob() = default;

StartAnswer<> OwedCountsJob::start(const Session &session, const ShopContext &shop)
{
    const StartAnswer<> answer = beginRun([] {});
    if (!answer.started())
        return answer;
    // The reports go on once asked to stop: the back end may take them yet.
    m_send->send(piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run),
                 {{ImportOwedReport::tool, ImportOwedReport::builder(session, shop)},
                  {SingleImportOwedReport::tool, SingleImportOwedReport::builder(session, shop)}},
                 shop.shopId, {}, &m_pool, session.uid, {},
                 [this](const QStringList &unreadable) { resultSoFar().unreadable << unreadable; });
    // It ends once the send has returned.
    finish();
    tell();
    return answer;
}

// What ending the program now leaves for its next start.
void OwedCountsJob::tell()
{
    QStringList kept;
    for (const QString &order : m_send->sending())
        kept << QStringLiteral("%1 的导入数量").arg(order);
    const QStringList orders = m_send->sending();
    setDoing(orders.isEmpty() ? QStringLiteral("查找上次没有提交的导入数量")
                              : QStringLiteral("向后台提交上次导入的数量：") + orders.join(QStringLiteral("、")));
    setKept(kept);
}
