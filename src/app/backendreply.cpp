#include "backendreply.h"

#include "appmessagebox.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

QNetworkRequest BackendRequest::make(const QString &actionUrl, int bodySize)
{
    QNetworkRequest request{QUrl(actionUrl, QUrl::TolerantMode)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    return request;
}

QNetworkReply *BackendRequest::post(QNetworkAccessManager *manager, const QString &actionUrl, const QByteArray &body)
{
    return manager->post(make(actionUrl, body.size()), body);
}

BackendReply BackendReply::read(QNetworkReply *reply)
{
    BackendReply r;
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.httpStatus = status.isValid() ? status.toString() : QString();
    if (reply->error() != QNetworkReply::NoError) {
        r.networkError = true;
        r.errorString = reply->errorString();
        return r;
    }
    r.body = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parseError);
    r.isJson = parseError.error == QJsonParseError::NoError;
    if (r.isJson && doc.isObject()) {
        r.isObject = true;
        r.object = doc.object();
        r.code = jsonString(r.object, QStringLiteral("code"));
        r.message = jsonString(r.object, QStringLiteral("message"));
    }
    return r;
}

BackendReply BackendReply::take(QNetworkReply *reply)
{
    reply->deleteLater();
    return read(reply);
}

BackendReply BackendReply::takeShowingNetworkError(QNetworkReply *reply, QWidget *parent)
{
    const BackendReply r = take(reply);
    r.showNetworkError(QStringLiteral("网络请求错误\n"), parent);
    return r;
}

bool BackendReply::acceptOrTell(QWidget *parent) const
{
    if (showNetworkError(QStringLiteral("网络请求错误\n"), parent) || !isObject)
        return false;
    if (code != QLatin1String("1")) {
        AppMessageBox::information(parent, QStringLiteral("警告"), message);
        return false;
    }
    return true;
}

bool BackendReply::showNetworkError(const QString &prefix, QWidget *parent) const
{
    if (!networkError)
        return false;
    AppMessageBox::information(parent, QStringLiteral("警告"), networkErrorText(prefix));
    return true;
}

QString jsonString(const QJsonObject &object, const QString &key)
{
    return object.value(key).toString();
}
