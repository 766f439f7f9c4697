#include "n8syncjob.h"

#include "formbody.h"
#include "jobrequest.h"
#include "n8log.h"
#include "n8syncwords.h"

#include <QNetworkAccessManager>
#include <QThreadPool>

namespace {

// Why a reply brings no list of `kind`; None when it does.
N8SyncOutcome::ListFailure failureOf(const BackendReply &r, N8DataFile::Kind kind)
{
    using F = N8SyncOutcome::ListFailure;
    if (r.networkError)
        return F::Network;
    if (!r.isJson)
        return F::NotJson;
    if (!r.isObject)
        return F::NotObject;
    // A refusal is one whatever else the reply holds, a list included.
    if (r.refused())
        return F::Refused;
    // A reply without its list is no empty list: it would empty every store's file.
    const QString key = kind == N8DataFile::Staff ? QStringLiteral("persons") : QStringLiteral("goods");
    if (!r.object.value(key).isArray())
        return F::NoList;
    return F::None;
}

} // namespace

N8SyncJob::N8SyncJob(const Session &session, QObject *parent)
    : JobOf(QStringLiteral("同步员工/产品到N8"), parent)
    , m_session(session)
    , m_manager(new QNetworkAccessManager(this))
    , m_pool(new QThreadPool(this))
{
    // The stores are written one after the other.
    m_pool->setMaxThreadCount(1);
    declareSteps<Step>({{Step::Requesting, {}}, {Step::Writing, {Step::Requesting}}});
}

// Deleted once ended: its write has returned.
N8SyncJob::~N8SyncJob() = default;

QString N8SyncJob::kindWord() const
{
    return N8SyncWords::kindWord(result().kind);
}

StartAnswer<> N8SyncJob::start(N8DataFile::Kind kind, const QString &shopId, const QJsonArray &stores)
{
    const StartAnswer<> answer = beginRun([&] {
        m_stores = stores;
        m_storesDone = 0;
        resultSoFar().kind = kind;
    });
    if (!answer.started())
        return answer;
    enterStep(Step::Requesting);
    showWork();

    const QString url = kind == N8DataFile::Staff ? m_session.actions.getpersons : m_session.actions.getgoods;
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), m_session.token)
                                .add(QStringLiteral("shopid"), shopId)
                                .add(QStringLiteral("uid"), m_session.uid);
    qCDebug(lcN8) << "获取需要导入N8的分店员工和产品 url==" << url;
    qCDebug(lcN8) << "postData==" << body;
    // A list asked for and no longer wanted is dropped by a stop: nothing was written.
    JobRequest::post(
            piece(JobPiece::OnStop::Drop), m_manager, url, body, [this](const BackendReply &reply) { answered(reply); },
            N8SyncWords::requestWhat(kind));
    return answer;
}

void N8SyncJob::answered(const BackendReply &r)
{
    N8SyncOutcome &outcome = resultSoFar();
    outcome.failure = failureOf(r, outcome.kind);
    if (outcome.failure != N8SyncOutcome::ListFailure::None) {
        outcome.end = JobEnd::Failed;
        outcome.reply = r;
        finish();
        return;
    }

    emit listReceived();
    if (m_stores.isEmpty()) {
        // Nothing to write to: done with no store's turn.
        finish();
        return;
    }
    enterStep(Step::Writing);
    N8StoreWork::ListWrite request;
    request.kind = outcome.kind;
    request.list = r.object.value(outcome.kind == N8DataFile::Staff ? QStringLiteral("persons") : QStringLiteral("goods"))
                           .toArray();
    request.stores = m_stores;
    // The write in hand ends whole on a stop (the write's own stop between
    // two stores), and what it tells is still taken.
    N8StoreWork::ListWriteSteps steps;
    steps.textBuilt = [built = answerTo<>(&N8SyncJob::textReady, JobPiece::OnStop::Finish, JobPiece::Scope::Run)] {
        built();
    };
    steps.storeDone = [done = answerTo<int>(&N8SyncJob::storeWritten, JobPiece::OnStop::Finish,
                                            JobPiece::Scope::Run)](int index) { done(index); };
    onPool(
            m_pool, N8Share(m_stores.first().toObject()).path(),
            [request, steps, stop = stopToken(), watch = watch()] {
                return N8StoreWork::writeList(request, stop, watch.get(), steps);
            },
            [this](const QList<N8StoreWork::StoreWrite> &turns) { written(turns); }, JobPiece::OnStop::Finish,
            JobPiece::Scope::Run);
    showWork();
    finish();
}

void N8SyncJob::textReady()
{
    emit textBuilt();
}

void N8SyncJob::storeWritten(int index)
{
    m_storesDone = index + 1;
    showWork();
    emit storeDone(index);
}

void N8SyncJob::written(const QList<N8StoreWork::StoreWrite> &turns)
{
    resultSoFar().stores = turns;
}

void N8SyncJob::concluding()
{
    N8SyncOutcome &outcome = resultSoFar();
    if (stepValue() == int(Step::Writing) && outcome.stores.size() < m_stores.size())
        outcome.end = JobEnd::Stopped;
    qCInfo(lcN8).noquote() << title() << N8SyncWords::endLine(outcome);
}

void N8SyncJob::showWork()
{
    const int done = m_storesDone;
    QStringList unwritten;
    for (int i = done; i < m_stores.size(); ++i)
        unwritten << QStringLiteral("%1 的%2数据不会写入N8").arg(N8Share(m_stores.at(i).toObject()).name(), kindWord());
    setUnrecorded(unwritten);
    if (stepValue() == int(Step::Requesting))
        setDoing(N8SyncWords::requestWhat(result().kind));
    else if (done < m_stores.size())
        setDoing(QStringLiteral("%1 写入%2数据 %3/%4")
                         .arg(N8Share(m_stores.at(done).toObject()).name(), kindWord())
                         .arg(done + 1)
                         .arg(m_stores.size()));
}

Job::EndLine N8SyncJob::endLine() const
{
    const N8SyncWords::Box box = N8SyncWords::box(result());
    return {box.text.isEmpty() ? QString() : box.title + QLatin1Char(' ') + box.text, !box.text.isEmpty()};
}
