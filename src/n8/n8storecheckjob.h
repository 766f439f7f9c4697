#ifndef N8STORECHECKJOB_H
#define N8STORECHECKJOB_H

#include "job.h"

#include <QJsonArray>
#include <QString>

// Which stores' N8 shares this computer reaches: Done with both lists;
// Stopped (its window closed) with neither.
struct N8StoreCheckOutcome : JobOutcome
{
    // The reachable store objects, in the order they were given.
    QJsonArray reachable;
    // The others as the user reads them (N8Share::unreachableText), joined
    // by ",".
    QString others;
};

// The check of the stores' N8 shares before a sync of the staff or product
// list, by the N8 worker's "stores" task: each store's share is asked in
// turn, a watched call (Job::stall names one that does not answer). A share
// that does not answer may keep it for tens of seconds. A job of the
// program: the launcher shows it and, when it closes, stops it and lets it
// go; the worker then asks no further store, and the check ends, with
// nothing to say, once the share in hand has answered.
class N8StoreCheckJob : public JobOf<N8StoreCheckOutcome>
{
    Q_OBJECT
public:
    // Why start() does not start a check.
    enum class Refusal { None, Running };

    explicit N8StoreCheckJob(QObject *parent = nullptr);

    // Checks `stores` (objects with "name" and "n8path").
    Refusal start(const QJsonArray &stores);

private:
    void checked(const QJsonArray &reachable, const QString &others);
};

#endif // N8STORECHECKJOB_H
