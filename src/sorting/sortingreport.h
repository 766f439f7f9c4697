#ifndef SORTINGREPORT_H
#define SORTINGREPORT_H

#include "separatemessage.h"

#include <QList>
#include <QString>

class SeparateOutputTree;

// What a sorting run reports at its end: a record per order with something
// to say (what failed of it, the product photos missing, the products without
// photos) and how many orders were sorted whole and how many were not. The
// run fills the record of the order in work as its steps answer.
class SortingReport
{
public:
    // A new run: nothing recorded, nothing counted.
    void clear();
    // The order `label` is taken up: its record starts empty.
    void takeOrder(const QString &label);
    // What failed of the order in work so far.
    SeparateMessage &order() { return m_order; }
    // A record of the order in work besides its failures (its products).
    void add(const SeparateMessage &record) { m_records << record; }
    // The order in work is over: sorted when nothing of it failed.
    void endOrder();
    // The run stops for `reason` while at the order `label`: the order is
    // recorded with the reason, and counted as not sorted.
    void stopOrder(const QString &label, const QString &reason);

    const QList<SeparateMessage> &records() const { return m_records; }
    QString text() const { return SeparateMessage::reportText(m_records); }
    QString fileName(const SeparateOutputTree &tree) const;
    int sortedOrders() const { return m_sorted; }
    int failedOrders() const { return m_failed; }

private:
    QList<SeparateMessage> m_records;
    SeparateMessage m_order;
    int m_sorted = 0;
    int m_failed = 0;
};

#endif // SORTINGREPORT_H
