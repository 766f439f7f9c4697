#include "n8syncjob.h"

#include "backendreply.h"
#include "formbody.h"
#include "n8datafile.h"
#include "n8log.h"
#include "n8share.h"
#include "n8writesummary.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

N8SyncJob::N8SyncJob(const Session &session, QObject *parent)
    : JobOf(QStringLiteral("同步员工/产品到N8"), parent), m_session(session), m_manager(new QNetworkAccessManager(this))
{
}

// Deleted once ended: its worker has finished.
N8SyncJob::~N8SyncJob() = default;

QString N8SyncJob::kindWord() const
{
    return m_kind == N8DataFile::Staff ? QStringLiteral("员工") : QStringLiteral("产品");
}

void N8SyncJob::start(int kind, const QString &shopId, const QJsonArray &stores)
{
    if (isActive())
        return;
    m_kind = kind;
    m_stores = stores;
    m_storesDone = 0;
    m_allDone = false;
    m_errors.clear();
    delete m_worker;
    m_worker = nullptr;
    m_phase = Phase::Requesting;
    setRunning();
    showWork();

    const QString url = kind == N8DataFile::Staff ? m_session.actions.getpersons : m_session.actions.getgoods;
    const QByteArray body = FormBody()
                                .add(QStringLiteral("token"), m_session.token)
                                .add(QStringLiteral("shopid"), shopId)
                                .add(QStringLiteral("uid"), m_session.uid);
    qCDebug(lcN8) << "获取需要导入N8的分店员工和产品 url==" << url;
    qCDebug(lcN8) << "postData==" << body;
    m_reply = BackendRequest::post(m_manager, url, body);
    connect(m_reply, &QNetworkReply::finished, this, [this, reply = m_reply] { answered(reply); });
}

void N8SyncJob::answered(QNetworkReply *reply)
{
    reply->deleteLater();
    m_reply = nullptr;
    const BackendReply r = BackendReply::read(reply);
    N8SyncOutcome failed;
    failed.end = N8SyncOutcome::End::Failed;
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
        endWith(failed);
        return;
    }

    emit listReceived();
    if (m_stores.isEmpty()) {
        // Nothing to write to, and no worker would ever report an end.
        N8SyncOutcome none;
        none.end = N8SyncOutcome::End::NoStore;
        none.status = QStringLiteral("没有门店的N8服务路径在和本机在同一局域网中,不能同步到N8！");
        endWith(none);
        return;
    }
    m_phase = Phase::Writing;
    m_worker = new N8thread(RelayTo<N8WorkerReceiver>(this), this);
    m_worker->watch = watch();
    m_worker->taskType = QStringLiteral("xml");
    m_worker->dataArray = list.toArray();
    m_worker->xmlKind = m_kind;
    m_worker->stores = m_stores;
    // Comes after the worker's last message: both are queued on this thread.
    connect(m_worker, &QThread::finished, this, &N8SyncJob::workerFinished);
    m_worker->start(QThread::InheritPriority);
    showWork();
}

void N8SyncJob::slt_threademit(QJsonObject objc)
{
    const QString type = objc.value(QStringLiteral("type")).toString();
    if (type == QStringLiteral("数据配置完成")) {
        emit textBuilt();
    } else if (type == QStringLiteral("门店数据导入成功")) {
        ++m_storesDone;
        showWork();
        emit storeDone(objc.value(QStringLiteral("msg")).toString());
    } else if (type == QStringLiteral("全部导入成功")) {
        ++m_storesDone;
        m_allDone = true;
        // Every failure of the run, one line per store not written.
        m_errors = objc.value(QStringLiteral("errormsg")).toString();
        showWork();
    }
}

void N8SyncJob::workerFinished()
{
    N8SyncOutcome outcome;
    if (m_allDone) {
        outcome.end = N8SyncOutcome::End::Written;
        outcome.status = N8WriteSummary(m_stores, m_errors).statusText(m_kind);
        outcome.boxTitle = QStringLiteral("温馨提示");
        outcome.box = m_errors;
    }
    endWith(outcome);
}

void N8SyncJob::stopping()
{
    if (m_phase == Phase::Writing) {
        // The write in hand ends whole; the worker then finishes.
        m_worker->stop();
        return;
    }
    if (m_reply) {
        // A list asked for and no longer wanted: nothing was written.
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    endWith(N8SyncOutcome());
}

void N8SyncJob::endWith(N8SyncOutcome outcome)
{
    qCInfo(lcN8).noquote() << title() << outcome.status;
    // With no window a box could end up behind the other windows: the log has it.
    if (!hasWindow() && !outcome.box.isEmpty())
        qCWarning(lcN8).noquote() << outcome.boxTitle << outcome.box;
    setEnded(std::move(outcome));
}

void N8SyncJob::showWork()
{
    QStringList unwritten;
    for (int i = m_storesDone; i < m_stores.size(); ++i)
        unwritten << QStringLiteral("%1 的%2数据不会写入N8").arg(N8Share(m_stores.at(i).toObject()).name(), kindWord());
    setUnrecorded(unwritten);
    if (m_phase == Phase::Requesting)
        setDoing(QStringLiteral("获取%1信息").arg(kindWord()));
    else if (m_storesDone < m_stores.size())
        setDoing(QStringLiteral("%1 写入%2数据 %3/%4")
                     .arg(N8Share(m_stores.at(m_storesDone).toObject()).name(), kindWord())
                     .arg(m_storesDone + 1)
                     .arg(m_stores.size()));
}
