#ifndef SHAREPOOLS_H
#define SHAREPOOLS_H

class QThreadPool;

// The batch import's pools for work on the studio's shares. A task there may
// wait for a share that stopped answering, so their owners never wait for
// them on the way out.
namespace SharePools {

// Deletes `pool` once its running tasks have ended (at once when none runs),
// without waiting for them; queued tasks are dropped. The tasks must not
// need the pool's owner any more.
void releaseWhenIdle(QThreadPool *pool);

} // namespace SharePools

#endif // SHAREPOOLS_H
