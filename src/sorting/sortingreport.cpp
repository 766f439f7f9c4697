#include "sortingreport.h"

#include "separateoutputtree.h"

void SortingReport::clear()
{
    m_records.clear();
    m_order = SeparateMessage();
    m_sorted = 0;
    m_failed = 0;
}

void SortingReport::takeOrder(const QString &label)
{
    m_order = SeparateMessage();
    m_order.orderLabel = label;
}

void SortingReport::endOrder()
{
    if (m_order.hasFailure()) {
        m_records << m_order;
        ++m_failed;
    } else {
        ++m_sorted;
    }
    m_order = SeparateMessage();
}

void SortingReport::stopOrder(const QString &label, const QString &reason)
{
    SeparateMessage stopped = m_order;
    if (!label.isEmpty())
        stopped.orderLabel = label;
    stopped.failure = reason;
    m_records << stopped;
    ++m_failed;
    m_order = SeparateMessage();
}

QString SortingReport::fileName(const SeparateOutputTree &tree) const
{
    return SeparateMessage::reportFileName(tree, m_records);
}
