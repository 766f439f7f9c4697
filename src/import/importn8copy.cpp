/*
 * Starts one pool task per planned file and tallies the reports: 3 planned and 2 stored is
 * incomplete.
 */
#include "importn8copy.h"

void ImportN8Copy::start(int row, const QList<N8FileInfo> &plan, const QString &toDir, bool pickedDirExists,
                         const std::function<N8ImportThread::Answer()> &answer)
{
    m_planned = plan.size();
    m_reported = 0;
    m_stored = 0;
    m_pickedDirExists = pickedDirExists;
    for (int i = 0; i < m_planned; ++i)
        m_pool.start(new N8ImportThread(row, i + 1, m_planned, toDir, plan.at(i), answer()));
}

int ImportN8Copy::reported(bool stored)
{
    ++m_reported;
    if (stored)
        ++m_stored;
    return m_reported;
}

bool ImportN8Copy::complete() const
{
    // Zero stored equals zero planned, so an empty plan is decided by the picked folder alone.
    if (m_planned == 0)
        return m_pickedDirExists;
    return m_stored == m_planned;
}
