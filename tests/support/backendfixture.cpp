/*
 * Runs a local back end for a test and points the program's host at it for as long as the fixture
 * lives, then puts the earlier host back. A test registers replies, lets the client send, waits
 * here for the requests to arrive and reads back the last one. The host is shared by the whole
 * program, so nested fixtures must go in reverse order.
 */
#include "backendfixture.h"

#include "globals.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

BackendFixture::BackendFixture() : m_previousHost(g_host)
{
    if (m_server.listen())
        setBackendHost(m_server.baseUrl());
}

BackendFixture::~BackendFixture()
{
    setBackendHost(m_previousHost);
}

bool BackendFixture::waitForRequests(const QString &action, int count, int timeoutMs)
{
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        // Counted before the deadline is looked at, so requests that came in during the last round
        // still count, and a timeout of 0 works as a plain check.
        const int have = action.isEmpty() ? m_server.requests().size() : m_server.requests(action).size();
        if (have >= count)
            return true;
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
}

BackendServer::Request BackendFixture::lastRequest(const QString &action) const
{
    const QList<BackendServer::Request> list = m_server.requests(action);
    return list.isEmpty() ? BackendServer::Request() : list.last();
}

BackendServer::Reply BackendFixture::refusal(const QString &kind, const QString &message, const QJsonObject &extra)
{
    if (kind == QLatin1String("closed"))
        return BackendServer::Reply::closed();
    if (kind == QLatin1String("unanswered"))
        return BackendServer::Reply::unanswered();
    if (kind == QLatin1String("html"))
        return BackendServer::Reply::bytes("<html>", "text/html");
    if (kind == QLatin1String("array"))
        return BackendServer::Reply::bytes("[{\"code\":\"1\"}]", "application/json");
    if (kind == QLatin1String("code 0"))
        return BackendServer::Reply::json({{"code", "0"}, {"message", message}});
    if (kind == QLatin1String("numeric 1") || kind == QLatin1String("no code")) {
        // The fixed keys go in after `extra` and replace any of the same name there.
        QJsonObject body = extra;
        if (kind == QLatin1String("numeric 1"))
            body.insert(QStringLiteral("code"), 1);
        body.insert(QStringLiteral("message"), message);
        return BackendServer::Reply::json(body);
    }
    // "404" becomes status 404; a kind that is neither listed above nor a number becomes status 0.
    return BackendServer::Reply::httpStatus(kind.toInt());
}
