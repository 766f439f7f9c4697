/*
 * Asks the stores' shares on a worker thread and keeps the answer as the job's result. start()
 * puts one run of N8StoreWork::reach on the pool, and checked() takes over its two lists when it
 * returns.
 */
#include "n8storecheckjob.h"

#include "n8share.h"

#include <QJsonObject>
#include <QThreadPool>

N8StoreCheckJob::N8StoreCheckJob(QObject *parent)
    : JobOf(QStringLiteral("同步员工/产品到N8"), parent), m_pool(new QThreadPool(this))
{
    m_pool->setMaxThreadCount(1);
}

StartAnswer<> N8StoreCheckJob::start(const QJsonArray &stores)
{
    const StartAnswer<> answer = beginRun([] {});
    if (!answer.started())
        return answer;
    setDoing(QStringLiteral("检查门店的N8路径"));
    // A stop asks no further store and drops the answer: nobody waits for it.
    onPool(
            m_pool, N8Share(stores.at(0).toObject()).path(),
            [stores, stop = stopToken(), watch = watch()] { return N8StoreWork::reach(stores, stop, watch.get()); },
            [this](const N8StoreWork::Reach &reach) { checked(reach); }, JobPiece::OnStop::Drop,
            JobPiece::Scope::Run);
    finish();
    return answer;
}

void N8StoreCheckJob::checked(const N8StoreWork::Reach &reach)
{
    // The cast picks the Reach base of the outcome, so both lists are replaced and the JobOutcome
    // part, `end` included, is left as it is.
    static_cast<N8StoreWork::Reach &>(resultSoFar()) = reach;
}
