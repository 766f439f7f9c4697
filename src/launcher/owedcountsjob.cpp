#include "owedcountsjob.h"

#include "importowedreport.h"
#include "launcherlog.h"
#include "owedreportsend.h"
#include "singleimportowedreport.h"

OwedCountsJob::OwedCountsJob(QObject *parent)
    : JobOf(QStringLiteral("补交导入数量"), parent), m_send(new OwedReportSend(this))
{
    connect(m_send, &OwedReportSend::answered, this, [this](const QString &order, const QString &failure) {
        if (!failure.isEmpty())
            resultSoFar().notTaken << order + QStringLiteral("（") + failure + QStringLiteral("）");
    });
    connect(m_send, &OwedReportSend::sendingChanged, this, &OwedCountsJob::tell);
    connect(this, &Job::doingChanged, this, &OwedCountsJob::watchStall);
}

OwedCountsJob::~OwedCountsJob() = default;

StartAnswer<> OwedCountsJob::start(const Session &session, const ShopContext &shop)
{
    const StartAnswer<> answer = beginRun([this] { m_waitTold = false; });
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

// What ending the program now leaves for its next start: each count on
// its way, with its photos.
void OwedCountsJob::tell()
{
    const QStringList orders = m_send->sending();
    setDoing(orders.isEmpty() ? QStringLiteral("查找上次没有提交的导入数量")
                              : QStringLiteral("向后台提交上次导入的数量：") + orders.join(QStringLiteral("、")));
    setKept(m_send->keptLines());
}

// A count whose folders do not answer is named where the user waits, once:
// the share may not answer for as long as the program runs.
void OwedCountsJob::watchStall()
{
    if (m_waitTold || !isActive() || stall().isEmpty())
        return;
    const QList<QPair<QString, QString>> counting = m_send->counting();
    if (counting.isEmpty())
        return;
    m_waitTold = true;
    for (const auto &order : counting)
        qCWarning(lcLauncher) << "the count owed for" << order.first << "waits on a share that does not answer:"
                              << order.second << "; it goes once the share answers, or at the next sign-in or import";
    emit waitsOnShare(counting);
}
