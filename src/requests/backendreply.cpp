/*
 * Turns requests and answers of the back end into one form the rest of the program can judge.
 * BackendRequest builds GETs and form POSTs on top of makeGet(), which sets the time limit.
 * BackendReply::read() then fills a plain value: on an error only the network fields, otherwise
 * the body and, for a JSON object, its code and message through setObject(). The texts and warning
 * boxes further down work from those stored fields alone, so they stay usable after the
 * QNetworkReply is gone. A reply's body can be read only once, so a handler calls one of read(),
 * take() or takeShowingNetworkError().
 */
#include "backendreply.h"

#include "appmessagebox.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStringList>
#include <QUrl>

#include <atomic>

namespace {
// Every answer of the back end comes within a few seconds; half a minute of
// silence is a back end that will not answer.
constexpr int kTimeLimitMs = 30000;
// Loaded for each request as it is built, so a change reaches later requests and not those already
// sent. Atomic, so that it can be set and loaded on different threads.
std::atomic<int> g_timeLimitMs{kTimeLimitMs};
} // namespace

int BackendRequest::timeLimitMs()
{
    return g_timeLimitMs.load();
}

void BackendRequest::setTimeLimitMsForTests(int ms)
{
    // Qt takes a transfer timeout of 0 as no timeout at all, so 0 or less must not get through:
    // 200 gives 200, -1 gives 30000.
    g_timeLimitMs = ms > 0 ? ms : kTimeLimitMs;
}

QNetworkRequest BackendRequest::makeGet(const QString &url)
{
    // Tolerant parsing lets Qt mend an address with, say, a raw space in it instead of treating it
    // as invalid.
    QNetworkRequest request{QUrl(url, QUrl::TolerantMode)};
    // Per request, so that no manager's own setting (none by default) decides.
    request.setTransferTimeout(timeLimitMs());
    return request;
}

QNetworkReply *BackendRequest::get(QNetworkAccessManager *manager, const QString &url)
{
    return manager->get(makeGet(url));
}

QNetworkRequest BackendRequest::make(const QString &actionUrl, int bodySize)
{
    QNetworkRequest request = makeGet(actionUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    // The length is in bytes, not characters: the body "a=中" has 3 characters but counts 5, as 中
    // takes three bytes in UTF-8.
    request.setHeader(QNetworkRequest::ContentLengthHeader, bodySize);
    return request;
}

QNetworkReply *BackendRequest::post(QNetworkAccessManager *manager, const QString &actionUrl, const QByteArray &body)
{
    // The size is taken from the very array that is sent, which keeps the length header true.
    return manager->post(make(actionUrl, body.size()), body);
}

BackendReply BackendReply::read(QNetworkReply *reply)
{
    BackendReply r;
    // The attribute is invalid when no HTTP answer came; the empty text kept then is what
    // unanswered() tests.
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    r.httpStatus = status.isValid() ? status.toString() : QString();
    // Qt reports HTTP error statuses here too, so a 500 ends as a network error. Its body is not
    // read, even if it is JSON, and isObject stays false.
    if (reply->error() != QNetworkReply::NoError) {
        r.networkError = true;
        r.error = reply->error();
        r.errorString = reply->errorString();
        return r;
    }
    r.body = reply->readAll();
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(r.body, &parseError);
    // An array parses well and gives isJson without isObject; an empty body is a parse error and
    // gives neither.
    r.isJson = parseError.error == QJsonParseError::NoError;
    if (r.isJson && doc.isObject())
        r.setObject(doc.object());
    return r;
}

BackendReply BackendReply::fromObject(const QJsonObject &object)
{
    // No network is involved: networkError stays false and body empty, so ok() and refused() judge
    // by the object alone.
    BackendReply r;
    r.isJson = true;
    r.setObject(object);
    return r;
}

void BackendReply::setObject(const QJsonObject &json)
{
    // The only place that sets isObject, object, code and message, so the four agree with one
    // another.
    isObject = true;
    object = json;
    code = jsonString(object, QStringLiteral("code"));
    message = jsonString(object, QStringLiteral("message"));
}

BackendReply BackendReply::take(QNetworkReply *reply)
{
    // Deletion waits for the event loop, so the reply can still be read after this call.
    reply->deleteLater();
    return read(reply);
}

BackendReply BackendReply::takeShowingNetworkError(QNetworkReply *reply, QWidget *parent)
{
    const BackendReply r = take(reply);
    r.showNetworkError(parent);
    return r;
}

bool BackendReply::acceptOrTell(QWidget *parent) const
{
    // The order matters: showNetworkError() has already told the user when it returns true, and
    // the second test then drops a body that is no object without a word.
    if (showNetworkError(parent) || !isObject)
        return false;
    if (refused()) {
        AppMessageBox::warning(parent, QStringLiteral("警告"), message);
        return false;
    }
    return true;
}

QString BackendReply::networkErrorText(const QString &prefix) const
{
    // With the default prefix a 404 reads "网络请求错误", then on the next line "404 服务器上没有这个地址";
    // without a status the cause follows the prefix directly.
    const QString cause = networkErrorCause(error);
    if (httpStatus.isEmpty())
        return prefix + cause;
    return cause.isEmpty() ? prefix + httpStatus : prefix + httpStatus + QLatin1Char(' ') + cause;
}

QString BackendReply::networkErrorCause(QNetworkReply::NetworkError error)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point at
    // a missing one. A value that matches no case ends at the general text below.
    switch (error) {
    case QNetworkReply::NoError: return QString();
    case QNetworkReply::ConnectionRefusedError: return QStringLiteral("连接被拒绝：服务器没有运行或不接受连接");
    case QNetworkReply::RemoteHostClosedError: return QStringLiteral("服务器没有应答就关闭了连接");
    case QNetworkReply::HostNotFoundError: return QStringLiteral("找不到服务器，请检查网络和服务器地址");
    case QNetworkReply::TimeoutError: return QStringLiteral("连接服务器超时");
    // An abort() and the transfer time limit both end with this error, so the text has to name
    // both.
    case QNetworkReply::OperationCanceledError: return QStringLiteral("请求已取消或超时");
    case QNetworkReply::SslHandshakeFailedError: return QStringLiteral("SSL 安全连接失败");
    case QNetworkReply::TemporaryNetworkFailureError: return QStringLiteral("网络暂时中断");
    case QNetworkReply::NetworkSessionFailedError: return QStringLiteral("网络连接中断");
    case QNetworkReply::BackgroundRequestNotAllowedError: return QStringLiteral("不允许在后台发送请求");
    case QNetworkReply::TooManyRedirectsError: return QStringLiteral("服务器重定向次数过多");
    case QNetworkReply::InsecureRedirectError: return QStringLiteral("服务器重定向到了不安全的地址");
    case QNetworkReply::ProxyConnectionRefusedError: return QStringLiteral("代理服务器拒绝连接");
    case QNetworkReply::ProxyConnectionClosedError: return QStringLiteral("代理服务器关闭了连接");
    case QNetworkReply::ProxyNotFoundError: return QStringLiteral("找不到代理服务器");
    case QNetworkReply::ProxyTimeoutError: return QStringLiteral("连接代理服务器超时");
    case QNetworkReply::ProxyAuthenticationRequiredError: return QStringLiteral("代理服务器需要身份验证");
    case QNetworkReply::UnknownProxyError: return QStringLiteral("代理服务器出错");
    case QNetworkReply::ContentAccessDenied: return QStringLiteral("服务器拒绝访问");
    case QNetworkReply::ContentOperationNotPermittedError: return QStringLiteral("服务器不允许此操作");
    case QNetworkReply::ContentNotFoundError: return QStringLiteral("服务器上没有这个地址");
    case QNetworkReply::AuthenticationRequiredError: return QStringLiteral("服务器需要身份验证");
    case QNetworkReply::ContentReSendError: return QStringLiteral("请求需要重新发送");
    case QNetworkReply::ContentConflictError: return QStringLiteral("请求与服务器上的内容冲突");
    case QNetworkReply::ContentGoneError: return QStringLiteral("服务器上的内容已不存在");
    // Qt's catch-all for 4xx statuses without an error of their own; UnknownServerError does the
    // same for 5xx.
    case QNetworkReply::UnknownContentError: return QStringLiteral("服务器拒绝了请求");
    case QNetworkReply::ProtocolUnknownError: return QStringLiteral("不支持的网络协议");
    case QNetworkReply::ProtocolInvalidOperationError: return QStringLiteral("服务器认为请求无效");
    case QNetworkReply::ProtocolFailure: return QStringLiteral("与服务器通信出错");
    case QNetworkReply::InternalServerError: return QStringLiteral("服务器内部错误");
    case QNetworkReply::OperationNotImplementedError: return QStringLiteral("服务器不支持此操作");
    case QNetworkReply::ServiceUnavailableError: return QStringLiteral("服务暂时不可用");
    case QNetworkReply::UnknownServerError: return QStringLiteral("服务器出错");
    case QNetworkReply::UnknownNetworkError: break;
    }
    return QStringLiteral("未知的网络错误");
}

QString BackendReply::refusalText() const
{
    // Network errors come first because such a reply has isObject false as well and would
    // otherwise be called unrecognisable.
    if (networkError)
        return networkErrorText(QString());
    if (!isObject)
        return QStringLiteral("后台回复无法识别");
    if (ok())
        return QString();
    // Code "0" with message "x" gives "错误代码：0，x"; a code that was no string leaves nothing after
    // the colon.
    QString text = QStringLiteral("错误代码：") + code;
    if (!message.isEmpty())
        text += QStringLiteral("，") + message;
    return text;
}

bool BackendReply::showNetworkError(QWidget *parent, const QString &prefix) const
{
    if (!networkError)
        return false;
    AppMessageBox::warning(parent, QStringLiteral("警告"), networkErrorText(prefix));
    return true;
}

QString BackendReply::networkFailureText(const QString &what) const
{
    if (!networkError)
        return QString();
    // For "登录" and a 500 the first line is "登录失败：后台出错" and the second "网络请求错误：500 服务器内部错误".
    const QString how = unanswered() ? QStringLiteral("后台没有答复") : QStringLiteral("后台出错");
    return what + QStringLiteral("失败：") + how + QLatin1Char('\n') + networkErrorText(QStringLiteral("网络请求错误："));
}

bool BackendReply::showNetworkFailure(QWidget *parent, const QString &what) const
{
    // Tested here as well, since networkFailureText() would give an empty text and the box would
    // be shown blank.
    if (!networkError)
        return false;
    AppMessageBox::warning(parent, QStringLiteral("警告"), networkFailureText(what));
    return true;
}

QString BackendReply::logText() const
{
    if (!isObject)
        return QStringLiteral("%1 bytes, no JSON object").arg(body.size());
    return logText(object);
}

QString BackendReply::logText(const QJsonObject &object)
{
    QStringList parts;
    // These two lead the line wherever they stand among the keys, and the loop below skips them.
    // {"code":"1","list":[5,6],"note":"x"} becomes: code "1" list[2] note.
    for (const char *key : {"code", "message"}) {
        // A missing key is left out, while one that is present but no string shows as "", which
        // tells the two apart in the log.
        if (object.contains(QLatin1String(key)))
            parts << QStringLiteral("%1 \"%2\"").arg(QLatin1String(key), jsonString(object, QLatin1String(key)));
    }
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (it.key() == QLatin1String("code") || it.key() == QLatin1String("message"))
            continue;
        if (it->isArray())
            parts << QStringLiteral("%1[%2]").arg(it.key()).arg(it->toArray().size());
        else if (it->isObject())
            parts << QStringLiteral("%1{%2}").arg(it.key()).arg(it->toObject().size());
        else
            parts << it.key();
    }
    return parts.join(QLatin1Char(' '));
}

QString jsonString(const QJsonObject &object, const QString &key)
{
    // A missing key yields an undefined value, whose toString() is empty too; a caller that must
    // tell the cases apart asks contains().
    return object.value(key).toString();
}
