#include "singleimportlookup.h"

#include "safepath.h"
#include "singleimportlog.h"
#include "singleimportrequests.h"

#include <QNetworkReply>

SingleImportLookup::Answer SingleImportLookup::read(const BackendReply &reply)
{
    Answer answer;
    answer.reply = reply;
    if (reply.networkError) {
        answer.outcome = Answer::NetworkError;
        return answer;
    }
    qCDebug(lcSingleImport).noquote() << "order path:" << reply.logText();
    if (!reply.isObject) {
        answer.outcome = Answer::NotObject;
        return answer;
    }
    if (reply.refused()) {
        answer.outcome = Answer::Refused;
        return answer;
    }
    const QJsonObject data = reply.object.value(QStringLiteral("data")).toObject();
    answer.server = asFolder(jsonString(data, QStringLiteral("orderpath")));
    answer.backup = asFolder(jsonString(data, QStringLiteral("orderbakpicpath")));
    for (const QString &folder : {answer.server, answer.backup}) {
        const QString why = folder.isEmpty() ? QString() : SafePath::rootRefusal(folder);
        if (why.isEmpty())
            continue;
        answer.outcome = Answer::UnusableFolder;
        answer.refusedFolder = folder;
        answer.why = why;
        answer.server.clear();
        answer.backup.clear();
        return answer;
    }
    return answer;
}

QString SingleImportLookup::asFolder(const QString &path)
{
    QString folder = path.trimmed();
    QChar separator = QLatin1Char('/');
    while (folder.endsWith(QLatin1Char('/')) || folder.endsWith(QLatin1Char('\\'))) {
        separator = folder.back();
        folder.chop(1);
    }
    return folder.isEmpty() ? QString() : folder + separator;
}

SingleImportLookup::SingleImportLookup(QNetworkAccessManager *manager, const ShopContext &shop,
                                       const Session &session, const QString &orderPhotoId, QObject *parent)
    : QObject(parent), m_manager(manager), m_shop(shop), m_session(session), m_orderPhotoId(orderPhotoId)
{
}

void SingleImportLookup::start()
{
    if (m_pending) {
        // Superseded: its answer is not read.
        disconnect(m_pending, nullptr, this, nullptr);
        m_pending->abort();
        m_pending->deleteLater();
    }
    m_failed = false;
    const QString url = m_session.actions.get_order_path;
    const QByteArray body = SingleImportRequests::orderPathBody(m_session, m_shop, m_orderPhotoId);
    QNetworkReply *reply = BackendRequest::post(m_manager, url, body);
    m_pending = reply;
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onReply(reply); });
    qCDebug(lcSingleImport) << "query order url:" << url;
    qCDebug(lcSingleImport) << "query order paras:" << body;
}

void SingleImportLookup::onReply(QNetworkReply *reply)
{
    m_pending.clear();
    emit answered(read(BackendReply::take(reply)));
}
