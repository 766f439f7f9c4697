/*
 * Starts the work on the host's own job and thread pool, and turns its end signal into a blocking
 * wait with a time limit.
 */
#include "orderworkhost.h"

#include "importorderthread.h"
#include "platform.h"

#include <QEventLoop>
#include <QTimer>

OrderWorkHost::OrderWorkHost(int workers)
{
    m_pool.setMaxThreadCount(workers > 0 ? workers : Platform::usableCores());
}

OrderWorkHost::~OrderWorkHost()
{
    // m_job is destroyed before m_pool, so the workers must have finished by here.
    m_pool.waitForDone();
}

void OrderWorkHost::start(ImportOrderThread &work)
{
    work.start(m_job.held(), &m_pool);
}

bool OrderWorkHost::waitForEnd(ImportOrderThread &work, int ms)
{
    QEventLoop loop;
    bool ended = false;
    // A jobDone emitted before this connection is not seen.
    const QMetaObject::Connection done = QObject::connect(&work, &ImportOrderThread::jobDone, &loop, [&] {
        ended = true;
        loop.quit();
    });
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(done);
    return ended;
}
