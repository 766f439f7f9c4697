#ifndef N8STORECHECKJOB_H
#define N8STORECHECKJOB_H

#include "job.h"
#include "n8storework.h"

#include <QJsonArray>

class QThreadPool;

// Which stores' N8 shares this computer reaches: Done with both lists (the
// launcher names the others: N8SyncWords::unreachable); Stopped (its window
// closed) with neither.
struct N8StoreCheckOutcome : JobOutcome, N8StoreWork::Reach
{
};

// The check of the stores' N8 shares before a sync of the staff or product
// list (N8StoreWork::reach, a piece on the job's pool): each store's share is
// asked in turn, a watched call (Job::stall names one that does not answer).
// A share that does not answer may keep it for tens of seconds. A job of the
// program: the launcher shows it and, when it closes, stops it and lets it
// go; the check then asks no further store, and ends, with nothing to say,
// once the share in hand has answered.
class N8StoreCheckJob : public JobOf<N8StoreCheckOutcome>
{
    Q_OBJECT
public:
    explicit N8StoreCheckJob(QObject *parent = nullptr);

    // Checks `stores` (objects with "name" and "n8path").
    StartAnswer<> start(const QJsonArray &stores);

private:
    void checked(const N8StoreWork::Reach &reach);

    QThreadPool *m_pool = nullptr;
};

#endif // N8STORECHECKJOB_H
