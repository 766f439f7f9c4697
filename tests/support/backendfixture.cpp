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
