#ifndef IMPORTRUNQUEUE_H
#define IMPORTRUNQUEUE_H

#include "importkind.h"
#include "importorder.h"
#include "importorderresult.h"

#include <QList>
#include <QString>
#include <QStringList>

// The orders of a batch import run, as the values the run took at its
// start, taken one after the other, and what became of each one it began
// (ImportOrderResult). A plain value: the run asks and records, nothing
// here starts or tells anything.
//
// Its own class so that the run's order of work and its closing tally
// (the run's result) are read in one place, apart from how an order is
// imported. Rows are the positions of the orders in the list the run was
// started with; a result names its order by its folder name.
class ImportRunQueue
{
public:
    using Result = ImportOrderResult;

    // The orders and type of a run being checked (an earlier run's go).
    void take(const QList<ImportOrder> &orders, ImportKind importType);
    // The window changed `order` (a new pick, a suffix typed): the run takes
    // its values as they are now, unless it has begun it. False when the
    // run has no such order waiting.
    bool retake(const ImportOrder &order);

    const QList<ImportOrder> &orders() const { return m_orders; }
    bool validRow(int row) const { return row >= 0 && row < m_orders.size(); }
    const ImportOrder &at(int row) const { return m_orders.at(row); }
    // The run's own copy, where it notes what it made (folders, N8 path).
    ImportOrder &at(int row) { return m_orders[row]; }
    int rowOf(const QString &order) const;

    // The first row from `fromRow` on whose import of the type is still
    // open; -1 when there is none.
    int nextOpen(int fromRow) const;
    // The order at `row` has files to import; an open order that has not is
    // imported, but the back end has no record of it.
    bool hasFilesToImport(int row) const;

    // The run begins the order at `row`: its result, in work, with the
    // record the order had.
    Result &begin(int row);
    // What became of the order at `row` so far (begun).
    Result &result(int row) { return m_results[row]; }
    // The results of the orders begun, in the order they began.
    QList<Result> results() const;

    // The tally of the run's result: imported orders the back end recorded,
    // the ones not imported (with the check's reason, or the files not
    // stored), and the imported ones it has no record of (and why).
    struct Outcome
    {
        int recorded = 0;
        QList<ImportOrderNote> unfinished;
        QList<ImportOrderNote> unrecorded;
    };
    Outcome outcome() const;

private:
    QList<ImportOrder> m_orders;
    ImportKind m_importType = ImportKind::Finished;
    // One per order; those of the rows in m_begun tell.
    QList<Result> m_results;
    QList<int> m_begun;
};

#endif // IMPORTRUNQUEUE_H
