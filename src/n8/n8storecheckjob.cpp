#include "n8storecheckjob.h"

#include "n8thread.h"

namespace {

// The worker's edge: its report of the "stores" task, handed to the job as
// an answer of the worker's piece.
class StoresReport : public QObject, public N8WorkerReceiver
{
public:
    StoresReport(JobAnswer<QJsonArray, QString> answer, QObject *parent)
        : QObject(parent), m_answer(std::move(answer))
    {
    }
    void slt_n8stores(QJsonArray storeables, QString msg) override { m_answer(storeables, msg); }

private:
    const JobAnswer<QJsonArray, QString> m_answer;
};

} // namespace

N8StoreCheckJob::N8StoreCheckJob(QObject *parent) : JobOf(QStringLiteral("同步员工/产品到N8"), parent) {}

N8StoreCheckJob::Refusal N8StoreCheckJob::start(const QJsonArray &stores)
{
    if (isActive())
        return Refusal::Running;
    resetResult();
    setRunning();
    setDoing(QStringLiteral("检查门店的N8路径"));
    // A stop asks no further store and drops the answer: nobody waits for it.
    const JobAnswer<QJsonArray, QString> answer =
        answerTo<QJsonArray, QString>(&N8StoreCheckJob::checked, JobPiece::OnStop::Drop, JobPiece::Scope::Run);
    auto *report = new StoresReport(answer, this);
    auto *thread = new N8thread(RelayTo<N8WorkerReceiver>(report), nullptr);
    connect(thread, &QThread::finished, report, &QObject::deleteLater);
    thread->stores = stores;
    thread->taskType = QStringLiteral("stores");
    thread->watch = watch();
    thread->stopFlag = answer.piece().stopToken();
    startThread(thread, answer.piece());
    finish();
    return Refusal::None;
}

void N8StoreCheckJob::checked(const QJsonArray &reachable, const QString &others)
{
    N8StoreCheckOutcome &outcome = resultSoFar();
    outcome.reachable = reachable;
    outcome.others = others;
}
