#include "sortingreport.h"

#include "separateoutputtree.h"

#include <algorithm>

void SortingReport::clear()
{
    m_records.clear();
    m_orders.clear();
    m_order = SeparateMessage();
    m_orderId.clear();
}

void SortingReport::takeOrder(const QString &order, const QString &label)
{
    m_order = SeparateMessage();
    m_order.orderLabel = label;
    m_orderId = order;
}

SortingOrderResult SortingReport::endOrder()
{
    using Fate = SortingOrderResult::Fate;
    return close(m_order.hasFailure() ? Fate::Failed : Fate::Sorted, QString());
}

SortingOrderResult SortingReport::leaveOut(const QString &why)
{
    return close(SortingOrderResult::Fate::LeftOut, why);
}

SortingOrderResult SortingReport::stopOrder(const QString &why)
{
    return close(SortingOrderResult::Fate::Stopped, why);
}

SortingOrderResult SortingReport::close(SortingOrderResult::Fate fate, const QString &why)
{
    if (!why.isEmpty())
        m_order.failure = why;
    SortingOrderResult result;
    result.order = m_orderId;
    result.label = m_order.orderLabel;
    result.fate = fate;
    if (!m_order.failure.isEmpty())
        result.why << m_order.failure;
    result.why << m_order.failedCopies << m_order.unsavedFiles;
    // An order sorted whole has nothing to say beyond its products.
    if (m_order.hasFailure())
        m_records << m_order;
    m_orders << result;
    m_order = SeparateMessage();
    m_orderId.clear();
    return result;
}

int SortingReport::sortedOrders() const
{
    return int(std::count_if(m_orders.cbegin(), m_orders.cend(), [](const SortingOrderResult &r) {
        return r.fate == SortingOrderResult::Fate::Sorted;
    }));
}

QString SortingReport::fileName(const SeparateOutputTree &tree) const
{
    return SeparateMessage::reportFileName(tree, m_records);
}
