#include "sharepools.h"

#include <QThreadPool>
#include <QTimer>

namespace SharePools {

void releaseWhenIdle(QThreadPool *pool)
{
    if (!pool)
        return;
    pool->clear();
    if (pool->activeThreadCount() == 0) {
        delete pool;
        return;
    }
    // A pool has no signal for its end: it looks now and then, from the
    // program's thread, and goes with its last task.
    auto *poll = new QTimer(pool);
    QObject::connect(poll, &QTimer::timeout, pool, [pool] {
        if (pool->activeThreadCount() == 0)
            pool->deleteLater();
    });
    poll->start(200);
}

} // namespace SharePools
