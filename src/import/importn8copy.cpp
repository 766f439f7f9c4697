#include "importn8copy.h"

#include "leftoverwork.h"

#include <QThreadPool>

ImportN8Copy::ImportN8Copy() : m_pool(new QThreadPool) {}

ImportN8Copy::~ImportN8Copy()
{
    // Nothing here waits on a share: the copies are told to stop and the
    // pool goes once they have.
    *m_cancelled = true;
    LeftoverWork::adopt(m_pool);
}

void ImportN8Copy::renew()
{
    m_cancelled = std::make_shared<std::atomic<bool>>(false);
}

ImportN8Copy::State ImportN8Copy::start(int row, const QList<N8FileInfo> &plan, const QString &toDir,
                                        bool pickedDirExists, RelayTo<N8CopyReceiver> receiver)
{
    m_tally = Tally();
    const int n = plan.size();
    if (n == 0) {
        m_tally.state = pickedDirExists ? State::Complete : State::Failed;
        return m_tally.state;
    }
    for (int i = 0; i < n; ++i) {
        auto *copy = new N8ImportThread(row, i + 1, n, toDir, plan.at(i), receiver);
        copy->setCancel(m_cancelled);
        m_pool->start(copy, 0);
    }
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

void ImportN8Copy::drop()
{
    m_pool->clear();
    *m_cancelled = true;
}

void ImportN8Copy::dropAndWait()
{
    drop();
    m_pool->waitForDone();
}
