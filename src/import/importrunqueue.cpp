#include "importrunqueue.h"

#include "importrunchecks.h"

void ImportRunQueue::take(const QList<ImportOrder> &orders, ImportKind importType)
{
    m_orders = orders;
    m_importType = importType;
    m_results = QList<Result>();
    for (int row = 0; row < orders.size(); ++row)
        m_results << Result();
    m_begun.clear();
}

bool ImportRunQueue::retake(const ImportOrder &order)
{
    const int row = rowOf(order.getOrderFolderName());
    if (row < 0 || m_begun.contains(row))
        return false;
    m_orders[row] = order;
    return true;
}

int ImportRunQueue::rowOf(const QString &order) const
{
    for (int row = 0; row < m_orders.size(); ++row) {
        if (m_orders.at(row).getOrderFolderName() == order)
            return row;
    }
    return -1;
}

int ImportRunQueue::nextOpen(int fromRow) const
{
    for (int r = qMax(0, fromRow); r < m_orders.size(); ++r) {
        if (ImportRunChecks::isOpen(m_orders.at(r), m_importType))
            return r;
    }
    return -1;
}

bool ImportRunQueue::hasFilesToImport(int row) const
{
    return !m_orders.at(row).isImportedOfType(m_importType);
}

ImportRunQueue::Result &ImportRunQueue::begin(int row)
{
    const ImportOrder &order = m_orders.at(row);
    Result result;
    result.order = order.getOrderFolderName();
    result.type = m_importType;
    result.unrecorded = order.unrecordedOfType(m_importType);
    if (result.unrecorded.pending)
        result.record = Result::Record::Unrecorded;
    m_results[row] = result;
    m_begun << row;
    return m_results[row];
}

QList<ImportRunQueue::Result> ImportRunQueue::results() const
{
    QList<Result> results;
    for (int row : m_begun)
        results << m_results.at(row);
    return results;
}

ImportRunQueue::Outcome ImportRunQueue::outcome() const
{
    Outcome outcome;
    for (const Result &result : results()) {
        if (result.end == Result::End::NotImported) {
            outcome.unfinished << ImportOrderNote{result.order, result.why, result.failedFiles};
        } else if (result.imported()) {
            if (result.record == Result::Record::Unrecorded)
                outcome.unrecorded << ImportOrderNote{result.order, result.unrecorded.reason};
            else
                ++outcome.recorded;
        }
    }
    return outcome;
}
