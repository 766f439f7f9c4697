#include "n8syncjob.h"

#include "backendreply.h"
#include "formbody.h"
#include "jobrequest.h"
#include "n8datafile.h"
#include "n8log.h"
#include "n8share.h"
#include "n8writesummary.h"

#include <QNetworkAccessManager>

N8SyncMessage N8SyncMessage::read(const QJsonObject &objc)
{
    N8SyncMessage message;
    const QString type = objc.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("数据配置完成"))
        message.kind = Kind::TextBuilt;
    else if (type == QStringLiteral("门店数据导入成功"))
        message.kind = Kind::StoreDone;
    else if (type == QStringLiteral("全部导入成功"))
        message.kind = Kind::AllDone;
    message.text = objc.value(QStringLiteral("msg")).toString();
    message.errors = objc.value(QStringLiteral("errormsg")).toString();
    return message;
}

N8SyncJob::N8SyncJob(const Session &session, QObject *parent)
    : JobOf(QStringLiteral("同步员工/产品到N8"), parent), m_session(session), m_manager(new QNetworkAccessManager(this))
{
    declareSteps<Step>({{Step::Requesting, {}}, {Step::Writing, {Step::Requesting}}});
}

// Deleted once ended: its worker has finished.
N8SyncJob::~N8SyncJob() = default;

QString N8SyncJob::kindWord() const
{
    return m_kind == N8DataFile::Staff ? QStringLiteral("员工") : QStringLiteral("产品");
}

N8SyncJob::Refusal N8SyncJob::start(int kind, const QString &shopId, const QJsonArray &stores)
{
    if (isActive())
        return Refusal::Running;
    m_kind = kind;
    m_stores = stores;
    m_storesDone = 0;
    m_allDone = false;
    m_errors.clear();
    resetResult();
    setRunning();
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
    JobRequest::post(piece(JobPiece::OnStop::Drop), m_manager, url, body,
                     [this](const BackendReply &reply) { answered(reply); });
    return Refusal::None;
}

void N8SyncJob::answered(const BackendReply &r)
{
    N8SyncOutcome &failed = resultSoFar();
    failed.boxTitle = QStringLiteral("警告");
    if (r.networkError) {
        failed.status = QStringLiteral("网络请求错误！");
        failed.box = r.networkErrorText();
    } else if (!r.isJson) {
        failed.status = QStringLiteral("数据格式错误100！");
    } else if (!r.isObject) {
        failed.status = QStringLiteral("数据格式错误101！");
    } else if (r.refused()) {
        failed.status = r.message;
        failed.box = r.message;
    }
    // A reply without its list is no empty list: it would empty every store's file.
    const QJsonValue list =
        r.object.value(m_kind == N8DataFile::Staff ? QStringLiteral("persons") : QStringLiteral("goods"));
    if (failed.status.isEmpty() && !list.isArray())
        failed.status = QStringLiteral("数据格式错误102！");
    if (!failed.status.isEmpty()) {
        failed.end = JobEnd::Failed;
        finish();
        return;
    }
    resetResult();

    emit listReceived();
    if (m_stores.isEmpty()) {
        // Nothing to write to, and no worker would ever report an end.
        resultSoFar().status = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");
        finish();
        return;
    }
    enterStep(Step::Writing);
    // The write in hand ends whole on a stop (the worker's own stop between
    // two stores); its messages are still taken.
    const JobPiece worker = piece(JobPiece::OnStop::Finish, JobPiece::Scope::Run);
    auto *messages = new N8SyncMessages(worker, [this](const N8SyncMessage &m) { workerSaid(m); }, this);
    auto *thread = new N8thread(RelayTo<N8WorkerReceiver>(messages), nullptr);
    connect(thread, &QThread::finished, messages, &QObject::deleteLater);
    thread->watch = watch();
    thread->stopFlag = worker.stopToken();
    thread->taskType = QStringLiteral("xml");
    thread->dataArray = list.toArray();
    thread->xmlKind = m_kind;
    thread->stores = m_stores;
    startThread(thread, worker);
    showWork();
    finish();
}

void N8SyncJob::workerSaid(const N8SyncMessage &message)
{
    switch (message.kind) {
    case N8SyncMessage::Kind::TextBuilt:
        emit textBuilt();
        break;
    case N8SyncMessage::Kind::StoreDone:
        ++m_storesDone;
        showWork();
        emit storeDone(message.text);
        break;
    case N8SyncMessage::Kind::AllDone:
        ++m_storesDone;
        m_allDone = true;
        // Every failure of the run, one line per store not written.
        m_errors = message.errors;
        showWork();
        break;
    case N8SyncMessage::Kind::Other:
        break;
    }
}

void N8SyncJob::concluding()
{
    N8SyncOutcome &outcome = resultSoFar();
    if (stepValue() == int(Step::Writing)) {
        outcome = N8SyncOutcome();
        if (m_allDone) {
            outcome.status = N8WriteSummary(m_stores, m_errors).statusText(m_kind);
            outcome.boxTitle = QStringLiteral("温馨提示");
            outcome.box = m_errors;
        } else {
            outcome.end = JobEnd::Stopped;
        }
    }
    qCInfo(lcN8).noquote() << title() << outcome.status;
    // With no window a box could end up behind the other windows: the log has it.
    if (!hasWindow() && !outcome.box.isEmpty())
        qCWarning(lcN8).noquote() << outcome.boxTitle << outcome.box;
}

void N8SyncJob::showWork()
{
    QStringList unwritten;
    for (int i = m_storesDone; i < m_stores.size(); ++i)
        unwritten << QStringLiteral("%1 的%2数据不会写入N8").arg(N8Share(m_stores.at(i).toObject()).name(), kindWord());
    setUnrecorded(unwritten);
    if (stepValue() == int(Step::Requesting))
        setDoing(QStringLiteral("获取%1信息").arg(kindWord()));
    else if (m_storesDone < m_stores.size())
        setDoing(QStringLiteral("%1 写入%2数据 %3/%4")
                     .arg(N8Share(m_stores.at(m_storesDone).toObject()).name(), kindWord())
                     .arg(m_storesDone + 1)
                     .arg(m_stores.size()));
}
