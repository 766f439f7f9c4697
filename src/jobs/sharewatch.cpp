/*
 * Keeps a table of the calls under way, each with the time it last moved, so that the one stuck
 * longest can be named. A Call adds its row when constructed, refreshes it through moved() or
 * waitsOn() and removes it when destroyed. For a share call, each of these also restarts the wait
 * of the other rows of its thread, which is how nested calls move together. One mutex guards the
 * table and the id counter; the clock is read before it is locked.
 */
#include "sharewatch.h"

#include <QDir>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>

namespace {

qint64 steadyNow()
{
    // Started once, by the first caller, so times taken on different threads count from the same
    // origin and can be subtracted.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}

} // namespace

ShareWatch::ShareWatch(Clock clock) : m_clock(std::move(clock)) {}

qint64 ShareWatch::now() const
{
    return m_clock ? m_clock() : steadyNow();
}

quint64 ShareWatch::open(const QString &folder, On on)
{
    const qint64 since = now();
    const bool share = on == On::Share;
    const Qt::HANDLE thread = share ? QThread::currentThreadId() : nullptr;
    QMutexLocker lock(&m_mutex);
    movedOn(thread, since);
    const quint64 id = m_nextId++;
    // A request's text is no path, so its slashes stay as they are.
    m_open.insert(id, {share ? QDir::toNativeSeparators(folder) : folder, since, thread, on});
    return id;
}

void ShareWatch::moved(quint64 id, const QString *folder)
{
    const qint64 at = now();
    QMutexLocker lock(&m_mutex);
    const auto it = m_open.find(id);
    if (it == m_open.end())
        return;
    if (folder)
        it->folder = QDir::toNativeSeparators(*folder);
    // Set here as well because movedOn() skips requests, which have no thread.
    it->since = at;
    movedOn(it->thread, at);
}

void ShareWatch::close(quint64 id)
{
    const qint64 at = now();
    QMutexLocker lock(&m_mutex);
    const auto it = m_open.constFind(id);
    if (it == m_open.cend())
        return;
    // Copied first: erasing the row invalidates the iterator.
    const Qt::HANDLE thread = it->thread;
    m_open.erase(it);
    movedOn(thread, at);
}

void ShareWatch::movedOn(Qt::HANDLE thread, qint64 at)
{
    if (!thread)
        return;  // a request's
    for (Open &call : m_open) {
        if (call.thread == thread)
            call.since = at;
    }
}

std::optional<ShareWatch::Waiting> ShareWatch::longestWaiting() const
{
    const qint64 at = now();
    QMutexLocker lock(&m_mutex);
    // Calls of one thread move on together, so they wait equally long; the
    // one opened last is the one inside, what the thread waits on now.
    std::optional<Waiting> longest;
    quint64 longestId = 0;
    for (auto it = m_open.cbegin(); it != m_open.cend(); ++it) {
        const qint64 waited = at - it->since;
        // The hash has no order, so equal waits are settled by id: calls 4 and 5 of one thread,
        // both since 1000, have each waited 30000 at 31000, and 5, the inner one, wins.
        if (!longest || waited > longest->waitedMs || (waited == longest->waitedMs && it.key() > longestId)) {
            longest = Waiting{it->folder, waited, it->on};
            longestId = it.key();
        }
    }
    return longest;
}

QString ShareWatch::copyFolder(Platform::CopySide side, const QString &source, const QString &target)
{
    switch (side) {
    case Platform::CopySide::Source:
        return source;
    case Platform::CopySide::Target:
        return target;
    case Platform::CopySide::Both:
        break;
    }
    // Both folders go in with one arg() call, so a "%2" inside a source folder's name is not
    // replaced.
    return QStringLiteral("从%1复制到%2").arg(source, target);
}

int ShareWatch::callsUnderWay() const
{
    QMutexLocker lock(&m_mutex);
    return m_open.size();
}

ShareWatch::Call::Call(ShareWatch *watch, const QString &folder, On on) : m_watch(watch)
{
    if (m_watch)
        m_id = m_watch->open(folder, on);
}

ShareWatch::Call::~Call()
{
    // Runs before m_keep is released, so a shared watch still exists here.
    if (m_watch)
        m_watch->close(m_id);
}

void ShareWatch::Call::moved()
{
    if (m_watch)
        m_watch->moved(m_id);
}

void ShareWatch::Call::waitsOn(const QString &folder)
{
    if (m_watch)
        m_watch->moved(m_id, &folder);
}

Platform::CopySteps ShareWatch::Call::copying(const QString &source, const QString &target,
                                              std::function<bool()> keepGoing)
{
    using Platform::CopySide;
    // Worded once: a copy tells a step for each piece of its data.
    return [this, reads = copyFolder(CopySide::Source, source, target),
            writes = copyFolder(CopySide::Target, source, target), both = copyFolder(CopySide::Both, source, target),
            keepGoing = std::move(keepGoing)](CopySide side) {
        // The folder is updated before keepGoing is asked, so the step that ends the copy still
        // counts as a move.
        waitsOn(side == CopySide::Source ? reads : side == CopySide::Target ? writes : both);
        return !keepGoing || keepGoing();
    };
}
