#include "sortingmarks.h"

#include "sortingrun.h"

#include <algorithm>

SortingMarks::SortingMarks(QList<OrderInfo> &rows, QObject *parent) : QObject(parent), m_rows(rows)
{
}

void SortingMarks::follow(SortingRun *run)
{
    connect(run, &SortingRun::orderEnded, this, &SortingMarks::orderEnded);
    connect(run, &Job::ended, this, [this, run] { runEnded(run); });
}

void SortingMarks::orderEnded(const SortingOrderResult &result)
{
    if (result.wentThrough())
        m_sorted.insert(result.order);
    for (OrderInfo &row : m_rows) {
        if (row.orderPhotoId == result.order)
            row.separated = result.wentThrough();
    }
}

void SortingMarks::runEnded(const SortingRun *run)
{
    // A run that went to its end, or found nothing to sort, leaves no marks:
    // the next start sorts the ticked orders again. One that failed, or
    // went past an order whose request failed, keeps them, so that a start
    // again goes on with the orders it did not sort.
    const JobEnd end = run->result().end;
    if (end != JobEnd::Done && end != JobEnd::Refused)
        return;
    const QList<SortingOrderResult> &orders = run->result().orders;
    if (std::any_of(orders.cbegin(), orders.cend(),
                    [](const SortingOrderResult &r) { return r.fate == SortingOrderResult::Fate::Unfinished; }))
        return;
    for (OrderInfo &row : m_rows)
        row.separated = false;
}
