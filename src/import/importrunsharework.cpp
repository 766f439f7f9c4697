/*
 * Keeps one heap pool of at most four threads, made on the first call and never deleted, because a
 * QThreadPool's destructor would wait for its tasks.
 */
#include "importrunsharework.h"

QThreadPool *ImportRunShareWork::pool()
{
    static QThreadPool *const pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(4);
        return p;
    }();
    return pool;
}
