/*
 * Gives a ShareWatch a clock that runs on the bytes found in a folder instead of real time, and
 * keeps the longest wait the watch shows whenever that clock is read.
 */
#include "pacedwatch.h"

#include <QDirIterator>
#include <QFileInfo>
#include <QMutexLocker>

PacedWatch::PacedWatch(const QString &folder)
    : m_folder(folder), m_watch(std::make_shared<ShareWatch>([this] { return now(); }))
{
}

qint64 PacedWatch::longestWait() const
{
    QMutexLocker lock(&m_mutex);
    return m_longest;
}

qint64 PacedWatch::now()
{
    qint64 bytes = 0;
    QDirIterator it(m_folder, QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        bytes += it.fileInfo().size();
    }
    // Each MiB in the folder is worth kPieceMs: 3 MiB read as 3 * kPieceMs.
    const qint64 at = bytes * kPieceMs / (1 << 20);
    // The look reads the clock again: then it is only read.
    static thread_local bool looking = false;
    // Without this flag the two calls would recurse without end; being per thread, it does not
    // stop another thread's look.
    if (!looking) {
        looking = true;
        const auto waiting = m_watch->longestWaiting();
        looking = false;
        if (waiting) {
            QMutexLocker lock(&m_mutex);
            m_longest = qMax(m_longest, waiting->waitedMs);
        }
    }
    return at;
}
