#include "singleimportreset.h"

#include "backendreply.h"
#include "imagetimefile.h"
#include "sharework.h"
#include "singleimportlog.h"
#include "singleimportrequests.h"

#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>

SingleImportReset::SingleImportReset(const QString &orderKey)
    : JobOf(QStringLiteral("单个订单导入"))
    , m_orderKey(orderKey)
    // The job's own: a window's close aborts the replies of the managers below it.
    , m_manager(new QNetworkAccessManager(this))
{
    m_folderWork.setMaxThreadCount(1);
}

SingleImportReset::~SingleImportReset() = default;

void SingleImportReset::start(const QString &recordsFile, const QString &url, const QByteArray &body)
{
    if (isActive())
        return;
    setRunning();
    setUnrecorded({m_orderKey + QStringLiteral(" 的重新导入")});
    if (recordsFile.isEmpty()) {
        post(url, body);
        return;
    }
    // The records go first, then the back end hears: an order it forgot
    // keeps no records of its earlier photos.
    setDoing(m_orderKey + QStringLiteral(" 删除拍摄时间记录"));
    ShareWork::run(
            &m_folderWork, this, [recordsFile] { ImageTimeFile::remove(recordsFile); },
            [this, url, body] { post(url, body); }, {watch(), QFileInfo(recordsFile).path()});
}

void SingleImportReset::post(const QString &url, const QByteArray &body)
{
    setDoing(m_orderKey + QStringLiteral(" 向后台提交重新导入"));
    qCDebug(lcSingleImport) << "reset url" << url;
    qCDebug(lcSingleImport) << "reset paras" << body;
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    connect(reply, &QNetworkReply::finished, this, [this, reply] { answered(reply); });
}

void SingleImportReset::answered(QNetworkReply *reply)
{
    const BackendReply r = BackendReply::take(reply);
    qCDebug(lcSingleImport).noquote() << "reset answered:" << r.logText();
    if (!r.ok() && !hasWindow())
        qCWarning(lcSingleImport) << "reset of a closed window failed:" << m_orderKey << r.refusalText();
    SingleImportResetOutcome outcome;
    outcome.reply = r;
    setEnded(outcome);
}
