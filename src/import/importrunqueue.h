#ifndef IMPORTRUNQUEUE_H
#define IMPORTRUNQUEUE_H

#include "importkind.h"

#include <QList>
#include <QString>
#include <QStringList>

class ImportOrderModel;

// The orders of a batch import run, taken one after the other, and the
// outcome of each: which order is next, which are done (imported, or only
// reported again) and which ended without their import and why. A plain
// value: the run asks and records, nothing here starts or tells anything.
//
// Its own class so that the run's order of work and its closing tally
// (the run's result) are read in one place, apart from how an order is imported.
// Rows are the positions of the orders in the list the run was started with.
class ImportRunQueue
{
public:
    // The orders and type of a run being checked (an earlier run's are gone).
    void take(const QList<ImportOrderModel *> &orders, ImportKind importType);
    void clear() { m_orders.clear(); }
    // The checks passed: the run's tally starts.
    void begin();

    const QList<ImportOrderModel *> &orders() const { return m_orders; }
    bool validRow(int row) const { return row >= 0 && row < m_orders.size(); }
    ImportOrderModel *at(int row) const { return m_orders.at(row); }
    int rowOf(const ImportOrderModel *order) const;

    // The first row from `fromRow` on whose import of the type is still
    // open; -1 when there is none.
    int nextOpen(int fromRow) const;
    // The order at `row` has files to import; an open order that has not is
    // imported, but the back end has no record of it.
    bool hasFilesToImport(int row) const;

    void finished(int row);
    // The order at `row` ended without its import: it is named at the end
    // with `refusal`, or else with the number of files that failed.
    void unfinished(int row, const QString &refusal, int failedFiles);

    // The tally of the run's result: finished orders the back end recorded, the
    // unfinished ones, and the finished ones it refused or did not answer, as
    // "<folder name>（<why>）".
    struct Outcome
    {
        int recorded = 0;
        QStringList unfinished;
        QStringList unrecorded;
        QStringList unanswered;
    };
    Outcome outcome() const;

private:
    QList<ImportOrderModel *> m_orders;
    ImportKind m_importType = ImportKind::Finished;
    // Orders imported (or only reported again), in finishing order.
    QList<ImportOrderModel *> m_finished;
    QStringList m_unfinished;
};

#endif // IMPORTRUNQUEUE_H
