#include "retiredpools.h"

#include <QThreadPool>

#include <thread>

namespace RetiredPools {

void retire(QThreadPool *pool)
{
    if (!pool)
        return;
    // A pool with nothing to do goes at once; otherwise a thread of its own
    // waits for it, so that nobody else does. At the program's end one still
    // waiting on the share is left to the process's exit.
    if (pool->activeThreadCount() == 0 && pool->waitForDone(0)) {
        delete pool;
        return;
    }
    std::thread([pool] {
        pool->waitForDone();
        delete pool;
    }).detach();
}

} // namespace RetiredPools
