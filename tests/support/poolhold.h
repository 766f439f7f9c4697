#ifndef POOLHOLD_H
#define POOLHOLD_H

#include "sortingrun.h"

#include <QSemaphore>
#include <QThreadPool>

#include <memory>

// Keeps every thread of a run's pool busy from its making until release():
// the run's jobs wait meanwhile, and the run stays where it is. Held on the
// run's writer pool, the order waits at its end for its writes.
class PoolHold
{
public:
    explicit PoolHold(QThreadPool *pool, int threads = SortingRun::kPoolThreads)
        : m_threads(threads), m_held(std::make_shared<QSemaphore>()), m_free(std::make_shared<QSemaphore>())
    {
        for (int i = 0; i < m_threads; ++i) {
            pool->start([held = m_held, free = m_free] {
                held->release();
                free->acquire();
            });
        }
        m_held->acquire(m_threads);
    }
    ~PoolHold() { release(); }
    PoolHold(const PoolHold &) = delete;
    PoolHold &operator=(const PoolHold &) = delete;
    void release()
    {
        if (!m_released)
            m_free->release(m_threads);
        m_released = true;
    }

private:
    const int m_threads;
    std::shared_ptr<QSemaphore> m_held;
    std::shared_ptr<QSemaphore> m_free;
    bool m_released = false;
};

#endif // POOLHOLD_H
