/*
 * Gathers a record and a result for each order of a sorting run and turns them into the report's
 * text and file name. takeOrder() opens the record, the run fills it through order(), and
 * endOrder(), failOrder(), leaveOut() or stopOrder() finishes it by way of close(). An order needs
 * its ending call before the next takeOrder(), which would otherwise discard its notes.
 * notReached() adds a result without touching the order in work.
 */
#include "sortingreport.h"

#include "separateoutputtree.h"

#include <QStringList>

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
    // The empty reason keeps whatever failure text the steps have already put into the record.
    return close(m_order.hasFailure() ? Fate::Failed : Fate::Sorted, QString());
}

SortingOrderResult SortingReport::failOrder(const QString &why)
{
    return close(SortingOrderResult::Fate::Unfinished, why);
}

SortingOrderResult SortingReport::notReached(const QString &order, const QString &label, const QString &why)
{
    SortingOrderResult result;
    result.order = order;
    result.label = label;
    result.fate = SortingOrderResult::Fate::NotReached;
    result.why << why;
    // Goes into the results only, so the reason shows in the report's head and not in a paragraph
    // of its own.
    m_orders << result;
    return result;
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
    // A given reason replaces a failure text noted earlier.
    if (!why.isEmpty())
        m_order.failure = why;
    SortingOrderResult result;
    result.order = m_orderId;
    result.label = m_order.orderLabel;
    result.fate = fate;
    // The failure goes first because orderLine() quotes only the first entry.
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

namespace {

// One order's line of the report's head.
QString orderLine(const SortingOrderResult &r)
{
    using Fate = SortingOrderResult::Fate;
    QString what;
    switch (r.fate) {
    case Fate::Sorted:
        return r.label + QStringLiteral("：分件完成");
    case Fate::Failed:
    case Fate::Unfinished:
        what = QStringLiteral("分件失败");
        break;
    case Fate::LeftOut:
    case Fate::NotReached:
        what = QStringLiteral("没有分件");
        break;
    case Fate::Stopped:
        what = QStringLiteral("分件中断");
        break;
    }
    // value(0) gives an empty text when there is no reason, and the line then ends after the
    // outcome. The count includes the quoted entry: three reasons give the first one and " 等3项".
    const QString why = r.why.value(0);
    const QString more = r.why.size() > 1 ? QStringLiteral(" 等%1项").arg(r.why.size()) : QString();
    return r.label + QStringLiteral("：") + what + (why.isEmpty() ? QString() : QStringLiteral("：") + why + more);
}

} // namespace

QString SortingReport::text() const
{
    QString head;
    // With three orders and two sorted, the head has three lines; with one order, or all sorted,
    // it is left out.
    if (m_orders.size() > 1 && sortedOrders() < m_orders.size()) {
        QStringList lines;
        for (const SortingOrderResult &r : m_orders)
            lines << orderLine(r);
        head = QStringLiteral("各订单的分件结果：\n") + lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n");
    }
    return head + SeparateMessage::reportText(m_records);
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
