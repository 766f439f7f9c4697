#ifndef SORTINGMARKS_H
#define SORTINGMARKS_H

#include "orderinfo.h"
#include "sortingorderresult.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

class SortingRun;

// A sorting window's marks on its result list, from what its run tells: a
// start hands the run the rows as values (SortingRun::start), and each
// order's result marks the rows of that order in the list as it stands
// then, also a list searched anew while the run goes. An order the run took
// through its steps (sorted, whole or not) is marked `separated`, so that
// the next start leaves it, until a run goes to its end with no order whose
// request failed, or its start is refused (all marks go then); an order
// left out, cut off or failed on a request is taken again.
// The orders the run took through its steps are also remembered by order,
// whatever the list shows later: the window offers the single-order import
// for these.
class SortingMarks : public QObject
{
    Q_OBJECT
public:
    // `rows`: the window's result list, which outlives the marks.
    explicit SortingMarks(QList<OrderInfo> &rows, QObject *parent = nullptr);

    // Marks the rows from what `run` tells from now on.
    void follow(SortingRun *run);
    // A run this follows took the order `orderPhotoId` through its steps.
    bool hasSorted(const QString &orderPhotoId) const { return m_sorted.contains(orderPhotoId); }

private:
    void orderEnded(const SortingOrderResult &result);
    void runEnded(const SortingRun *run);

    QList<OrderInfo> &m_rows;
    QSet<QString> m_sorted;
};

#endif // SORTINGMARKS_H
