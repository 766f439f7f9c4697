#ifndef SORTINGREPORT_H
#define SORTINGREPORT_H

#include "separatemessage.h"
#include "sortingorderresult.h"

#include <QList>
#include <QString>

class SeparateOutputTree;

// What a sorting run reports at its end: a record per order with something
// to say (what failed of it, the product photos missing, the products without
// photos), what became of each order it took up (SortingOrderResult) and how
// many orders were sorted whole and how many were not. The run fills the
// record of the order in work as its steps answer.
class SortingReport
{
public:
    // A new run: nothing recorded, nothing counted.
    void clear();
    // The order `order` numbered `label` is taken up: its record starts empty.
    void takeOrder(const QString &order, const QString &label);
    // What failed of the order in work so far.
    SeparateMessage &order() { return m_order; }
    // A record of the order in work besides its failures (its products).
    void add(const SeparateMessage &record) { m_records << record; }
    // The order in work is over, each way it can end, with its result:
    // gone through its steps (sorted when nothing of it failed), cut short
    // by a request that failed (`why`) while the run goes on, left out
    // because another run holds its folder (`why`), or cut off as the run
    // stops for `why`. Each is counted as not sorted but the first.
    SortingOrderResult endOrder();
    SortingOrderResult failOrder(const QString &why);
    SortingOrderResult leaveOut(const QString &why);
    SortingOrderResult stopOrder(const QString &why);
    // The order `order` numbered `label` was not started: the run ended
    // before it, for `why`.
    SortingOrderResult notReached(const QString &order, const QString &label, const QString &why);

    const QList<SeparateMessage> &records() const { return m_records; }
    // The orders taken up, in the order they were, each with what became of it.
    const QList<SortingOrderResult> &orders() const { return m_orders; }
    // The report: where the run has more than one order and not all were
    // sorted, a line for each order first (done, failed and why, or not
    // started and why); then a paragraph per order with something to say.
    QString text() const;
    QString fileName(const SeparateOutputTree &tree) const;
    int sortedOrders() const;
    int failedOrders() const { return m_orders.size() - sortedOrders(); }

private:
    SortingOrderResult close(SortingOrderResult::Fate fate, const QString &why);

    QList<SeparateMessage> m_records;
    QList<SortingOrderResult> m_orders;
    SeparateMessage m_order;
    QString m_orderId;
};

#endif // SORTINGREPORT_H
