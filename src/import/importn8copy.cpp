#include "importn8copy.h"

ImportN8Copy::State ImportN8Copy::start(int row, const QList<N8FileInfo> &plan, const QString &toDir,
                                        bool pickedDirExists, const std::function<N8ImportThread::Answer()> &answer)
{
    m_tally = Tally();
    const int n = plan.size();
    if (n == 0) {
        m_tally.state = pickedDirExists ? State::Complete : State::Failed;
        return m_tally.state;
    }
    for (int i = 0; i < n; ++i)
        m_pool.start(new N8ImportThread(row, i + 1, n, toDir, plan.at(i), answer()));
    return m_tally.state;
}

// Reports are counted in arrival order. After the last one the copy is
// complete, unless a copy failed.
ImportN8Copy::Tally ImportN8Copy::reported(bool stored, int total)
{
    ++m_tally.done;
    if (!stored)
        ++m_tally.failed;
    if (m_tally.done >= total)
        m_tally.state = m_tally.failed > 0 ? State::Failed : State::Complete;
    return m_tally;
}
