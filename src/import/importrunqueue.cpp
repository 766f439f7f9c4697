#include "importrunqueue.h"

#include "importordermodel.h"
#include "importrunchecks.h"

void ImportRunQueue::take(const QList<ImportOrderModel *> &orders, ImportKind importType)
{
    m_orders = orders;
    m_importType = importType;
}

void ImportRunQueue::begin()
{
    m_finished.clear();
    m_unfinished.clear();
}

int ImportRunQueue::rowOf(const ImportOrderModel *order) const
{
    return m_orders.indexOf(const_cast<ImportOrderModel *>(order));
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
    return !m_orders.at(row)->isImportedOfType(m_importType);
}

void ImportRunQueue::finished(int row)
{
    m_finished << m_orders.at(row);
}

void ImportRunQueue::unfinished(int row, const QString &refusal, int failedFiles)
{
    QString entry = m_orders.at(row)->getOrderFolderName();
    if (!refusal.isEmpty())
        entry += QStringLiteral("（") + refusal + QStringLiteral("）");
    else if (failedFiles > 0)
        entry += QStringLiteral("（%1个文件未能导入）").arg(failedFiles);
    m_unfinished << entry;
}

ImportRunQueue::Outcome ImportRunQueue::outcome() const
{
    Outcome outcome;
    outcome.unfinished = m_unfinished;
    for (const ImportOrderModel *order : m_finished) {
        const ImportOrderModel::Unrecorded record = order->unrecordedOfType(m_importType);
        if (record.pending)
            (record.unanswered ? outcome.unanswered : outcome.unrecorded)
                << order->getOrderFolderName() + QStringLiteral("（") + record.reason + QStringLiteral("）");
        else
            ++outcome.recorded;
    }
    return outcome;
}
