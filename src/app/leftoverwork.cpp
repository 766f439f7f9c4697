#include "leftoverwork.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>
#include <QThreadPool>
#include <QWaitCondition>

#include <mutex>
#include <thread>

namespace {

QMutex s_mutex;
QWaitCondition s_allDone;
int s_pending = 0;

// An application object that goes (a test program's end) first gives the
// work still going a few seconds, as the studio program's own end does.
void waitAtTheEnd()
{
    LeftoverWork::waitForAll(LeftoverWork::kEndWaitMs);
}

void watchTheApplicationsEnd()
{
    static std::once_flag once;
    std::call_once(once, [] { qAddPostRoutine(waitAtTheEnd); });
}

} // namespace

namespace LeftoverWork {

void release(std::function<void()> release)
{
    {
        QMutexLocker lock(&s_mutex);
        ++s_pending;
    }
    watchTheApplicationsEnd();
    // Detached: the program ends without it when the share never answers.
    std::thread([release = std::move(release)]() mutable {
        {
            // What it holds goes here too, before it counts as done.
            std::function<void()> work = std::move(release);
            work();
        }
        QMutexLocker lock(&s_mutex);
        if (--s_pending == 0)
            s_allDone.wakeAll();
    }).detach();
}

void adopt(QThreadPool *pool, Queued queued)
{
    if (!pool)
        return;
    if (queued == Queued::Dropped)
        pool->clear();
    release([pool] {
        pool->waitForDone();
        delete pool;
    });
}

void adopt(QThread *thread)
{
    if (!thread)
        return;
    thread->setParent(nullptr);
    // Counted until it has finished, like an adopted pool, so that waitForAll
    // sees a stopped export through to the removal of its last temporary;
    // then deleted on the thread it belongs to.
    release([thread] {
        thread->wait();
        thread->deleteLater();
    });
}

bool waitForAll(int milliseconds)
{
    QDeadlineTimer deadline(milliseconds);
    QMutexLocker lock(&s_mutex);
    while (s_pending > 0) {
        if (!s_allDone.wait(&s_mutex, deadline))
            return s_pending == 0;
    }
    return true;
}

} // namespace LeftoverWork
