/*
 * Turns the end of a sorting run into signals a test can wait for, read from the run's result once
 * the job has ended.
 */
#include "sortingends.h"

SortingEnds::SortingEnds(SortingRun *run, QObject *parent) : QObject(parent)
{
    // Lets a signal spy or a queued connection carry the refusal.
    qRegisterMetaType<SortingOutcome::Refusal>();
    connect(run, &Job::ended, this, [this, run] {
        const SortingOutcome &outcome = run->result();
        if (outcome.end == JobEnd::Refused)
            emit refused(outcome.refusal);
        else if (outcome.end != JobEnd::Stopped)
            emit finished(outcome.report, outcome.fileName, outcome.sortedOrders, outcome.failedOrders);
    });
}
