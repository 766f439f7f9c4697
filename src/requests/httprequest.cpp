/*
 * Runs one request per object and reports the outcome by signal. A static start function creates
 * the object, connects its own manager's finished signal to netReply() or netPixmapReply(), and
 * sends. That slot schedules both the reply and the object for deletion and then handles the
 * outcome, so no owner is needed. The constructor and destructor keep the count behind inFlight().
 */
#include "httprequest.h"

#include "applog.h"
#include "appmessagebox.h"
#include "backendreply.h"
#include "formbody.h"

#include <QJsonDocument>
#include <QJsonParseError>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <atomic>

namespace {
// A request is in flight from its start until it has released itself.
std::atomic<int> g_inFlight{0};
} // namespace

HttpRequest::HttpRequest(QObject *parent) : QObject(parent), m_manager(new QNetworkAccessManager(this))
{
    ++g_inFlight;
}

HttpRequest::~HttpRequest()
{
    --g_inFlight;
}

int HttpRequest::inFlight()
{
    return g_inFlight.load();
}

HttpRequest *HttpRequest::startNetRequest(const QString &url, const QByteArray &body, bool logEnabled,
                                          QWidget *window)
{
    // Has no parent: the object lives until its reply slot calls deleteLater().
    auto *request = new HttpRequest;
    request->m_window = window;
    // Kept apart from m_window, a QPointer that is null both when no window was given and when the
    // window has since gone.
    request->m_forWindow = window != nullptr;
    request->post(url, body, logEnabled);
    return request;
}

void HttpRequest::post(const QString &url, const QByteArray &body, bool logEnabled)
{
    QNetworkRequest netRequest = BackendRequest::make(url, body.size());
    // The flag travels with the request, and netReply() reads it back from reply->request().
    netRequest.setAttribute(QNetworkRequest::User, logEnabled);
    connect(m_manager, &QNetworkAccessManager::finished, this, &HttpRequest::netReply);
    m_manager->post(netRequest, body);

    // Only this copy is reshaped for reading, after the keyword's value was taken out; the body
    // sent is untouched.
    QString shown = QString::fromUtf8(FormBody::forLog(body));
    shown.replace(QLatin1Char('='), QLatin1String(": "));
    shown.replace(QLatin1Char('&'), QLatin1String("\n "));
    qCDebug(lcApp) << "Url:" << url;
    qCDebug(lcApp).noquote() << QStringLiteral("Paras:\n\"%1\"").arg(shown);
}

HttpRequest *HttpRequest::startNetPixmapRequest(const QString &url, QLabel *label)
{
    auto *request = new HttpRequest;
    request->m_label = label;
    QNetworkRequest netRequest = BackendRequest::makeGet(url);
    netRequest.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    connect(request->m_manager, &QNetworkAccessManager::finished, request, &HttpRequest::netPixmapReply);
    request->m_manager->get(netRequest);
    return request;
}

void HttpRequest::netReply(QNetworkReply *reply)
{
    // Both are released after this slot has returned: the reply must outlive
    // the delivery of its finished signal.
    reply->deleteLater();
    deleteLater();

    const BackendReply result = BackendReply::read(reply);
    if (result.networkError) {
        // The box is shown if the window still exists or none was ever named, and if the caller's
        // question, when set, agrees. The signal and the log entry below come either way.
        if ((!m_forWindow || m_window) && (!m_errorBoxWanted || m_errorBoxWanted()))
            AppMessageBox::warning(m_window, QStringLiteral("警告"),
                                   m_what.isEmpty() ? result.networkErrorText() : result.networkFailureText(m_what),
                                   QMessageBox::Ok, QMessageBox::NoButton);
        emit netErrorInfo(result.errorString);
        qCDebug(lcApp) << "http error:" << result.errorString;
        return;
    }
    if (!result.isObject) {
        QJsonParseError parseError;
        // Parsed again just for the error's wording, which BackendReply does not keep.
        QJsonDocument::fromJson(result.body, &parseError);
        if (parseError.error != QJsonParseError::NoError)
            qCDebug(lcApp) << "Error:" << parseError.errorString() << parseError.error;
        return; // an array or a scalar carries nothing a caller reads
    }
    if (reply->request().attribute(QNetworkRequest::User).toBool())
        qCDebug(lcApp).noquote() << "JsonObj:" << result.logText();
    emit netSuccessInfo(result.object);
}

void HttpRequest::netPixmapReply(QNetworkReply *reply)
{
    reply->deleteLater();
    deleteLater();

    if (reply->error() != QNetworkReply::NoError) {
        qCDebug(lcApp) << "pixmap error:" << reply->errorString();
        return;
    }
    QPixmap pixmap;
    pixmap.loadFromData(reply->readAll());
    // The label may have been destroyed while the picture was on its way; the QPointer is null
    // then.
    if (m_label)
        m_label->setPixmap(pixmap);
}
