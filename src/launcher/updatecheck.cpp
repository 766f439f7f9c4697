/*
 * Builds and posts the update request of a sign-in window and reads its reply. The caller connects
 * to the request that start() returns, tests the reply with hasUpdate() and, if there is an
 * update, passes updaterArguments() to the external updater.
 */
#include "updatecheck.h"

#include "backendreply.h"
#include "formbody.h"
#include "globals.h"
#include "httprequest.h"

#include <QDir>

namespace UpdateCheck {

const char kLoginTestIndexUrl[] = "http://test.backend.studio.invalid/index.php?";
const char kWebLoginTestIndexUrl[] = "https://test.backend.studio.invalid/index.php?";
const char kUpdaterProgram[] = "checkUpdate.exe";

QByteArray requestBody(const QString &type, const QString &testIndexUrl)
{
    FormBody body;
    body.add(QStringLiteral("type"), type);
    if (g_indexUrl == testIndexUrl)
        body.add(QStringLiteral("test"), QStringLiteral("1"));
    body.add(QStringLiteral("number"), g_version);
    body.add(QStringLiteral("token"), g_token);
    return body;
}

HttpRequest *start(const QString &type, const QString &testIndexUrl, QWidget *window)
{
    HttpRequest *request =
            HttpRequest::startNetRequest(g_url_check_update, requestBody(type, testIndexUrl), true, window);
    request->setFailureWhat(QStringLiteral("检查更新"));
    return request;
}

bool hasUpdate(const QJsonObject &reply)
{
    return BackendReply::fromObject(reply).ok();
}

QStringList updaterArguments(const QJsonObject &reply)
{
    const QJsonObject data = reply.value(QStringLiteral("data")).toObject();
    auto value = [&data](const char *key) { return jsonString(data, QLatin1String(key)); };
    const QString fileName = value("file_name");
    // The order matters, as the entries are read by position: WebLogin logs entry 5, the local
    // target. With the working folder C:/app and the file name a.zip, that entry is C:/app/a.zip.
    return {value("application_name"),
            value("number"),
            value("time"),
            fileName,
            value("path"),
            QDir::currentPath() + QLatin1Char('/') + fileName,
            value("file_size")};
}

} // namespace UpdateCheck
