#ifndef SORTINGORDERRESULT_H
#define SORTINGORDERRESULT_H

#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

// What became of one order a sorting run took up, keyed by the order: told
// as the order ends (SortingRun::orderEnded) and again, with the others, in
// the run's result. An order a run that ended early did not reach is told
// too, as the run ends (NotReached).
struct SortingOrderResult
{
    enum class Fate {
        Sorted,       // every photo copied and every sheet written
        Failed,       // gone through its steps, but something of it failed (why)
        Unfinished,   // a request of it failed (why): not sorted, and the run went on
        LeftOut,      // another run holds its order folder: not sorted (why)
        Stopped,      // the run ended at it, for a failure (why) or its window closing
        NotReached    // the run ended before it (why): not started
    };

    QString order;   // the order's orderPhotoId: what the result is keyed by
    QString label;   // its number (orderPayForKey), as the report names it
    Fate fate = Fate::Sorted;
    // What failed of it, in the report's words: why it was not sorted, each
    // file not copied, each file not written. Empty when sorted.
    QStringList why;

    // The run took it through its steps, whole or not: its folder holds what
    // the run sorted.
    bool wentThrough() const { return fate == Fate::Sorted || fate == Fate::Failed; }
    // The run is done with it, whatever became of it: what the orders'
    // progress counts. Not one cut off by a stop, nor one never started.
    bool isOver() const { return fate != Fate::Stopped && fate != Fate::NotReached; }
};
Q_DECLARE_METATYPE(SortingOrderResult)

#endif // SORTINGORDERRESULT_H
