#ifndef SORTINGENDS_H
#define SORTINGENDS_H

#include "sortingrun.h"

#include <QObject>
#include <QString>

// A sorting run's end as its window puts it, for the tests to wait on: a run
// that went to its end, done or ended by a failure, reports (finished); a
// start refused once the run had checked its save folder says why
// (refused); a stopped run says nothing.
class SortingEnds : public QObject
{
    Q_OBJECT
public:
    explicit SortingEnds(SortingRun *run, QObject *parent = nullptr);

signals:
    void finished(const QString &report, const QString &fileName, int sortedOrders, int failedOrders);
    void refused(SortingOutcome::Refusal refusal);
};

#endif // SORTINGENDS_H
