/*
 * Records the program's file writes through WholeFile's watcher and can block chosen ones. seen()
 * runs on the writing thread, so the lists and the hold state are guarded by m_mutex. Two
 * semaphores link that thread with the test: m_heldStarted reports a blocked write to
 * waitForHeld(), and m_letGo keeps it blocked until release().
 */
#include "writewatch.h"

#include "wholefile.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QMutexLocker>
#include <QThread>
#include <QtTest>

WriteWatch::WriteWatch()
{
    WholeFile::setWatcher([this](const QString &path) { seen(path); });
}

WriteWatch::~WriteWatch()
{
    release();
    WholeFile::setWatcher({});
}

QStringList WriteWatch::written() const
{
    QMutexLocker lock(&m_mutex);
    return m_written;
}

QStringList WriteWatch::onWindowThread() const
{
    QMutexLocker lock(&m_mutex);
    return m_onWindowThread;
}

void WriteWatch::hold(const QString &fileName)
{
    QMutexLocker lock(&m_mutex);
    m_held = fileName;
    m_released = false;
}

bool WriteWatch::waitForHeld(int timeoutMs)
{
    // The window's thread goes on meanwhile: the write may wait for its events.
    return QTest::qWaitFor([this] { return m_heldStarted.tryAcquire(); }, timeoutMs);
}

void WriteWatch::release()
{
    QMutexLocker lock(&m_mutex);
    // Permits are handed out once per hold; without a hold, or on a repeated call, nothing is
    // added.
    if (m_held.isEmpty() || m_released)
        return;
    m_released = true;
    // Enough for every write that waits now or will.
    m_letGo.release(1 << 20);
}

void WriteWatch::seen(const QString &path)
{
    const bool windowThread = QThread::currentThread() == QCoreApplication::instance()->thread();
    bool wait = false;
    {
        QMutexLocker lock(&m_mutex);
        m_written << path;
        if (windowThread)
            m_onWindowThread << path;
        wait = !windowThread && !m_released && !m_held.isEmpty() && QFileInfo(path).fileName() == m_held;
    }
    // The wait happens after the mutex is given up, because release() needs that mutex to let the
    // write go.
    if (!wait)
        return;
    m_heldStarted.release();
    m_letGo.acquire();
}
