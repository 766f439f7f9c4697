#ifndef WORKERRELEASE_H
#define WORKERRELEASE_H

#include <QThread>

// A worker thread that its owner no longer waits for: a window that closes or
// drops a run has asked the worker to stop and cut the relay it reports
// through, but the worker may be stuck in a call on a share that stopped
// answering, and waiting for it would freeze the window. The worker leaves
// its parent (which may go now) and deletes itself once it has ended.
namespace WorkerRelease {

inline void letGo(QThread *worker)
{
    QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    worker->setParent(nullptr);
    // Never started, or ended before the connection: nothing will say so.
    if (!worker->isRunning())
        worker->deleteLater();
}

} // namespace WorkerRelease

#endif // WORKERRELEASE_H
